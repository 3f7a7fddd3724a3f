#include "login/FacebookLogin.h"

#include <vector>

#include "login/PlatformCredential.h"
#include "platform/core/Errors.h"
#include "platform/sdk/backend/PlayFabClientAPI.h"
#include "platform/sdk/signin/FB.h"
#include "services/sdk/AtFirstSDKInitializeObject.h"

namespace Project {
namespace {

using facebook::FB;

const std::vector<std::string> kReadPermissions{"public_profile", "email"};

// The current token's text; empty when there is none.
std::string CurrentToken() {
    const auto token = facebook::AccessToken::CurrentAccessToken();
    return token ? token->TokenString : std::string();
}

bool SignedInWithToken() { return FB::IsLoggedIn() && facebook::AccessToken::CurrentAccessToken().has_value(); }

}  // namespace

void FacebookLogin::Login(LoginSucceeded onSuccess, LoginFailed onFailed, bool createAccount) {
    onSuccess_ = std::move(onSuccess);
    onFailed_ = onFailed;
    LoginRoutine(weak_from_this(), std::move(onFailed), createAccount);
}

engine::Task<void> FacebookLogin::LoginRoutine(std::weak_ptr<FacebookLogin> self, LoginFailed onFailedGiven, bool createAccount) {
    engine::Task<bool> starting = AtFirstSDKInitializeObject::Instance()->WaitForFacebookInitializedAsync();
    const bool started = co_await starting;
    if (!started) {
        if (onFailedGiven) onFailedGiven(kSocialInitFailed, "Facebook SDK initialization failed");
        co_return;
    }
    if (SignedInWithToken()) {
        SignInToBackend(self, createAccount);
        co_return;
    }
    FB::LogInWithReadPermissions(kReadPermissions, [self, createAccount](const facebook::LoginResult& result) {
        if (!result.Error.empty()) {
            if (auto login = self.lock(); login && login->onFailed_) login->onFailed_(1, result.Error);
            return;
        }
        SignInToBackend(self, createAccount);
    });
}

void FacebookLogin::SignInToBackend(const std::weak_ptr<FacebookLogin>& self, bool createAccount) {
    const std::string token = CurrentToken();
    playfab::LoginWithFacebookRequest request;
    request.AccessToken = token;
    request.CreateAccount = createAccount;
    playfab::PlayFabClientAPI::LoginWithFacebook(
        std::move(request),
        [self, token](const playfab::LoginResult& result) {
            PlatformCredential::Store(FACEBOOK_ID, token);
            if (auto login = self.lock(); login && login->onSuccess_) login->onSuccess_(result);
        },
        [self](const playfab::PlayFabError& error) {
            if (auto login = self.lock(); login && login->onFailed_) login->onFailed_(static_cast<int>(error.Error), error.ErrorMessage);
        });
}

void FacebookLogin::Link(LinkSucceeded onSuccess, LinkFailed onFailed) { LinkAccount(false, std::move(onSuccess), std::move(onFailed)); }

void FacebookLogin::ForceLink(LinkSucceeded onSuccess, LinkFailed onFailed) { LinkAccount(true, std::move(onSuccess), std::move(onFailed)); }

void FacebookLogin::LinkAccount(bool forceLink, LinkSucceeded onSuccess, LinkFailed onFailed) {
    auto link = [forceLink, onSuccess, onFailed] {
        playfab::LinkFacebookAccountRequest request;
        request.AccessToken = CurrentToken();
        request.ForceLink = forceLink;
        playfab::PlayFabClientAPI::LinkFacebookAccount(
            request,
            [onSuccess, token = request.AccessToken](const playfab::LinkAccountResult&) {
                PlatformCredential::Store(FACEBOOK_ID, token);
                if (onSuccess) onSuccess();
            },
            [onFailed](const playfab::PlayFabError& error) {
                if (onFailed) onFailed(error);
            });
    };
    auto signInThenLink = [link, onFailed] {
        if (SignedInWithToken()) return link();
        FB::LogInWithReadPermissions(kReadPermissions, [link, onFailed](const facebook::LoginResult& result) {
            if (result.Error.empty()) return link();
            if (onFailed) onFailed(PlatformCredential::PlatformFailure(result.Error));
        });
    };
    if (FB::IsInitialized()) return signInThenLink();
    try {
        FB::Init(signInThenLink);
    } catch (const std::exception& e) {
        if (onFailed) onFailed(PlatformCredential::PlatformFailure(e.what()));
    }
}

std::shared_ptr<ILogin> FacebookLogin::Dispose() {
    onSuccess_ = nullptr;
    onFailed_ = nullptr;
    return nullptr;
}

}  // namespace Project
