/*
 * Turns each sign-in, account-linking and event call into one PlayFabHttp::MakeApiCall with its
 * own route and kind of authentication. The sign-ins share one template and send no credentials;
 * when one succeeds, it replaces the process-wide signed-in player and the id in
 * sdk::BackendPlayerId before the caller hears of it. The linking and event calls send the session
 * ticket stored there, so a sign-in must have succeeded before them.
 */
#include "platform/sdk/backend/PlayFabClientAPI.h"

#include "platform/sdk/BackendPlayerId.h"
#include "platform/sdk/backend/BackendWire.h"

namespace playfab {
namespace {

// The sign-in steps every provider shares: the settings' title, then the signed-in player. An
// answer that names no player (no id or no session ticket: "data" empty, null or missing) is a
// failure, and the player signed in before stays.
template <class Request>
void Login(std::string_view apiEndpoint, Request request, std::function<void(const LoginResult&)> onSuccess,
           PlayFabHttp::ErrorCallback onError, engine::Value customData, PlayFabHttp::Headers extraHeaders) {
    // The request is a by-value copy, so filling in the title does not touch the caller's object.
    // A title the caller has set wins over the settings' one.
    if (request.TitleId.empty()) request.TitleId = PlayFabSettings::staticSettings().TitleId;
    // A copy, because the original is moved into MakeApiCall below. The original serves requests
    // that fail or are refused, the copy serves an answer that reads well but names no player; a
    // call uses at most one of them.
    PlayFabHttp::ErrorCallback onNoPlayer = onError;
    PlayFabHttp::MakeApiCall<Request, LoginResult>(
        apiEndpoint, request, PlayFabHttp::AuthType::None,
        [onSuccess = std::move(onSuccess), onNoPlayer = std::move(onNoPlayer),
         endpoint = std::string(apiEndpoint)](const LoginResult& result) {
            // This runs on the success path, after an envelope with code 200, so the empty fields
            // are the only sign of failure left. The error comes from Transport and therefore
            // carries HTTP code 400 and error code 1123, although the backend answered 200.
            if (result.PlayFabId.empty() || result.SessionTicket.empty()) {
                if (onNoPlayer) onNoPlayer(PlayFabError::Transport(endpoint, PlayFabClientAPI::kNoPlayerMessage, result.CustomData));
                return;
            }
            auto& player = PlayFabSettings::staticPlayer();
            // Clears all five fields first because the entity token is optional in the answer.
            // Without this, a sign-in that brings none would leave the former player's entity
            // token, id and type beside the new session ticket.
            player.ForgetAllCredentials();
            player.ClientSessionTicket = result.SessionTicket;
            player.PlayFabId = result.PlayFabId;
            if (result.EntityToken) {
                player.EntityToken = result.EntityToken->EntityToken;
                // The token may come without its entity. IsEntityLoggedIn looks at the token
                // alone, so it can be true while the entity id and type are empty.
                if (result.EntityToken->Entity) {
                    player.EntityId = result.EntityToken->Entity->Id;
                    player.EntityType = result.EntityToken->Entity->Type;
                }
            }
            // The id is held in two places, which must change together. Both are set before
            // onSuccess, so a callback can already make calls as the new player.
            sdk::BackendPlayerId::Set(result.PlayFabId);
            if (onSuccess) onSuccess(result);
        },
        std::move(onError), std::move(customData), std::move(extraHeaders));
}

}  // namespace

bool PlayFabClientAPI::IsClientLoggedIn() { return PlayFabSettings::staticPlayer().IsClientLoggedIn(); }
// Clears the separately held id too, or its readers would still see the former player. Requests
// under way are not cancelled: a sign-in answered after this call fills the player again.
void PlayFabClientAPI::ForgetAllCredentials() {
    PlayFabSettings::staticPlayer().ForgetAllCredentials();
    sdk::BackendPlayerId::Set({});
}

void PlayFabClientAPI::LoginWithCustomID(LoginWithCustomIDRequest request, std::function<void(const LoginResult&)> onSuccess,
                                         ErrorCallback onError, engine::Value customData, Headers extraHeaders) {
    Login(wire::kLoginWithCustomID, std::move(request), std::move(onSuccess), std::move(onError), std::move(customData), std::move(extraHeaders));
}

void PlayFabClientAPI::LoginWithGoogleAccount(LoginWithGoogleAccountRequest request, std::function<void(const LoginResult&)> onSuccess,
                                              ErrorCallback onError, engine::Value customData, Headers extraHeaders) {
    Login(wire::kLoginWithGoogleAccount, std::move(request), std::move(onSuccess), std::move(onError), std::move(customData),
          std::move(extraHeaders));
}

void PlayFabClientAPI::LoginWithFacebook(LoginWithFacebookRequest request, std::function<void(const LoginResult&)> onSuccess,
                                         ErrorCallback onError, engine::Value customData, Headers extraHeaders) {
    Login(wire::kLoginWithFacebook, std::move(request), std::move(onSuccess), std::move(onError), std::move(customData), std::move(extraHeaders));
}

// The request is serialized before the call returns, so the caller's object need not outlive it.
// Unlike a sign-in, linking leaves the stored player as it is.
void PlayFabClientAPI::LinkGoogleAccount(const LinkGoogleAccountRequest& request, std::function<void(const LinkAccountResult&)> onSuccess,
                                         ErrorCallback onError, engine::Value customData, Headers extraHeaders) {
    PlayFabHttp::MakeApiCall<LinkGoogleAccountRequest, LinkAccountResult>(wire::kLinkGoogleAccount, request, PlayFabHttp::AuthType::SessionTicket,
                                                                          std::move(onSuccess), std::move(onError), std::move(customData),
                                                                          std::move(extraHeaders));
}

void PlayFabClientAPI::LinkFacebookAccount(const LinkFacebookAccountRequest& request, std::function<void(const LinkAccountResult&)> onSuccess,
                                           ErrorCallback onError, engine::Value customData, Headers extraHeaders) {
    PlayFabHttp::MakeApiCall<LinkFacebookAccountRequest, LinkAccountResult>(wire::kLinkFacebookAccount, request,
                                                                            PlayFabHttp::AuthType::SessionTicket, std::move(onSuccess),
                                                                            std::move(onError), std::move(customData), std::move(extraHeaders));
}

// Without a signed-in player this throws and onError is not called, so code that may run before
// sign-in has to ask IsClientLoggedIn first or catch the exception.
void PlayFabClientAPI::WritePlayerEvent(const WriteClientPlayerEventRequest& request, std::function<void(const WriteEventResponse&)> onSuccess,
                                        ErrorCallback onError, engine::Value customData, Headers extraHeaders) {
    PlayFabHttp::MakeApiCall<WriteClientPlayerEventRequest, WriteEventResponse>(wire::kWritePlayerEvent, request,
                                                                                PlayFabHttp::AuthType::SessionTicket, std::move(onSuccess),
                                                                                std::move(onError), std::move(customData), std::move(extraHeaders));
}

}  // namespace playfab
