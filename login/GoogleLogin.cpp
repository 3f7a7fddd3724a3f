#include "login/GoogleLogin.h"

#include "platform/sdk/backend/PlayFabClientAPI.h"
#include "platform/sdk/backend/PlayFabSettings.h"
#include "platform/sdk/signin/PlayGamesPlatform.h"

namespace Project {

using gamesplatform::PlayGamesPlatform;

void GoogleLogin::PrepareServerAuthCode(std::function<void(std::optional<std::string> code)> next) {
    PlayGamesPlatform::InitializeInstance(
        gamesplatform::PlayGamesClientConfiguration::Builder().RequestServerAuthCode(false).AddOauthScope("profile").Build());
    PlayGamesPlatform::Activate();
    PlayGamesPlatform& games = PlayGamesPlatform::Instance();
    if (games.IsAuthenticated()) {
        games.GetAnotherServerAuthCode(true, [next = std::move(next)](const std::string& code) { next(code); });
        return;
    }
    games.Authenticate([next = std::move(next)](bool success) {
        if (success) next(PlayGamesPlatform::Instance().GetServerAuthCode());
        else next(std::nullopt);
    });
}

void GoogleLogin::Login(LoginSucceeded onSuccess, LoginFailed onFailed, bool createAccount) {
    onSuccess_ = std::move(onSuccess);
    onFailed_ = std::move(onFailed);
    std::weak_ptr<PlatformLogin> self = weak_from_this();
    PrepareServerAuthCode([self, createAccount](std::optional<std::string> code) {
        if (!code) {
            Failed(self, 1, "Error");
            return;
        }
        playfab::LoginWithGoogleAccountRequest request;
        request.TitleId = playfab::PlayFabSettings::staticSettings().TitleId;
        request.ServerAuthCode = *code;
        request.CreateAccount = createAccount;
        playfab::PlayFabClientAPI::LoginWithGoogleAccount(
            std::move(request),
            [self, code = *code](const playfab::LoginResult& result) {
                StoreCredential(GOOGLE_ID, code);
                Succeeded(self, result);
            },
            [self](const playfab::PlayFabError& error) {
                Failed(self, static_cast<int>(error.Error), error.ErrorMessage);
            });
    });
}

void GoogleLogin::LinkAccount(bool forceLink, LinkSucceeded onSuccess, LinkFailed onFailed) {
    PrepareServerAuthCode([forceLink, onSuccess = std::move(onSuccess), onFailed = std::move(onFailed)](std::optional<std::string> code) {
        if (!code) {
            if (onFailed) onFailed(PlatformFailure("The games platform refused the authentication"));
            return;
        }
        playfab::LinkGoogleAccountRequest request;
        request.ServerAuthCode = *code;
        request.ForceLink = forceLink;
        playfab::PlayFabClientAPI::LinkGoogleAccount(
            request,
            [onSuccess, code = *code](const playfab::LinkAccountResult&) {
                StoreCredential(GOOGLE_ID, code);
                if (onSuccess) onSuccess();
            },
            [onFailed](const playfab::PlayFabError& error) {
                if (onFailed) onFailed(error);
            });
    });
}

}  // namespace Project
