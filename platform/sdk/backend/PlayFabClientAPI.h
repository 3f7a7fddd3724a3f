#pragma once

#include <functional>

#include "platform/sdk/backend/BackendModels.h"
#include "platform/sdk/backend/PlayFabError.h"
#include "platform/sdk/backend/PlayFabHttp.h"

namespace playfab {

// The player's side of the backend: sign-in, account linking and player events. A sign-in
// fills the signed-in player (PlayFabSettings::staticPlayer) before its result callback runs;
// a request without a title id takes the settings' one. Linking and player events need a
// signed-in player and throw PlayFabException ("Must be logged in to call this method")
// without one. Results and errors arrive on the main thread; see PlayFabHttp.
class PlayFabClientAPI {
public:
    using ErrorCallback = PlayFabHttp::ErrorCallback;
    using Headers = PlayFabHttp::Headers;

    // The failure of a sign-in whose answer names no player (no id or no session ticket).
    static constexpr const char* kNoPlayerMessage = "The sign-in answer names no player";

    [[nodiscard]] static bool IsClientLoggedIn();
    static void ForgetAllCredentials();

    static void LoginWithCustomID(LoginWithCustomIDRequest request, std::function<void(const LoginResult&)> onSuccess,
                                  ErrorCallback onError, engine::Value customData = {}, Headers extraHeaders = {});
    static void LoginWithGoogleAccount(LoginWithGoogleAccountRequest request, std::function<void(const LoginResult&)> onSuccess,
                                       ErrorCallback onError, engine::Value customData = {}, Headers extraHeaders = {});
    static void LoginWithFacebook(LoginWithFacebookRequest request, std::function<void(const LoginResult&)> onSuccess,
                                  ErrorCallback onError, engine::Value customData = {}, Headers extraHeaders = {});
    static void LinkGoogleAccount(const LinkGoogleAccountRequest& request, std::function<void(const LinkAccountResult&)> onSuccess,
                                  ErrorCallback onError, engine::Value customData = {}, Headers extraHeaders = {});
    static void LinkFacebookAccount(const LinkFacebookAccountRequest& request, std::function<void(const LinkAccountResult&)> onSuccess,
                                    ErrorCallback onError, engine::Value customData = {}, Headers extraHeaders = {});
    static void WritePlayerEvent(const WriteClientPlayerEventRequest& request, std::function<void(const WriteEventResponse&)> onSuccess,
                                 ErrorCallback onError, engine::Value customData = {}, Headers extraHeaders = {});
};

}  // namespace playfab
