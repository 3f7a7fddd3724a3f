#include "login/FacebookLogin.h"

#include <vector>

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

engine::Task<void> FacebookLogin::LoginRoutine(std::weak_ptr<PlatformLogin> self, LoginFailed onFailedGiven, bool createAccount) {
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
            Failed(self, 1, result.Error);
            return;
        }
        SignInToBackend(self, createAccount);
    });
}

void FacebookLogin::SignInToBackend(const std::weak_ptr<PlatformLogin>& self, bool createAccount) {
    const std::string token = CurrentToken();
    playfab::LoginWithFacebookRequest request;
    request.AccessToken = token;
    request.CreateAccount = createAccount;
    playfab::PlayFabClientAPI::LoginWithFacebook(
        std::move(request),
        [self, token](const playfab::LoginResult& result) {
            StoreCredential(FACEBOOK_ID, token);
            Succeeded(self, result);
        },
        [self](const playfab::PlayFabError& error) {
            Failed(self, static_cast<int>(error.Error), error.ErrorMessage);
        });
}

void FacebookLogin::LinkAccount(bool forceLink, LinkSucceeded onSuccess, LinkFailed onFailed) {
    auto link = [forceLink, onSuccess, onFailed] {
        playfab::LinkFacebookAccountRequest request;
        request.AccessToken = CurrentToken();
        request.ForceLink = forceLink;
        playfab::PlayFabClientAPI::LinkFacebookAccount(
            request,
            [onSuccess, token = request.AccessToken](const playfab::LinkAccountResult&) {
                StoreCredential(FACEBOOK_ID, token);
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
            if (onFailed) onFailed(PlatformFailure(result.Error));
        });
    };
    if (FB::IsInitialized()) return signInThenLink();
    try {
        FB::Init(signInThenLink);
    } catch (const std::exception& e) {
        if (onFailed) onFailed(PlatformFailure(e.what()));
    }
}

}  // namespace Project
