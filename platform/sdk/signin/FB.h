#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/OrderedMap.h"
#include "platform/core/Value.h"
#include "platform/sdk/standin/StandIn.h"

// The Facebook social SDK (sign-in, tokens, app events, purchases), as an in-process stand-in
// scripted by tests.
namespace facebook {

struct AccessToken {
    std::string TokenString;
    std::string UserId;
    std::vector<std::string> Permissions;

    // The token of the signed-in user; none before a sign-in.
    [[nodiscard]] static std::optional<AccessToken> CurrentAccessToken();
};

struct LoginResult {
    std::string Error;   // empty unless the sign-in failed
    bool Cancelled = false;
    std::optional<::facebook::AccessToken> AccessToken;
};

// An exception the SDK throws (a scripted start or activation failure).
class FacebookException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Tokens are "<user>#token<n>". Answers come on the main thread, never during the call.
// Main thread only.
class FB {
public:
    struct Script {
        bool initialized = false;        // started already by someone else
        standin::Answer init;            // Failure: Init throws FacebookException(error)
        bool activateThrows = false;     // ActivateApp throws FacebookException
        bool loggedIn = false;           // a user is signed in already (with a token)
        standin::Answer login;           // Failure: Error text; Cancel: cancelled without error or token
        std::string user = "fbuser";
    };

    [[nodiscard]] static bool IsInitialized();
    static void Init(std::function<void()> onInitComplete);
    static void ActivateApp();
    static void SetAdvertiserTrackingEnabled(bool enabled);
    [[nodiscard]] static bool IsLoggedIn();
    static void LogInWithReadPermissions(std::vector<std::string> permissions, std::function<void(const LoginResult&)> callback);
    static void LogAppEvent(std::string name, std::optional<float> valueToSum, engine::OrderedMap<std::string, engine::Value> parameters);
    static void LogPurchase(float amount, std::string currency, engine::OrderedMap<std::string, engine::Value> parameters);

    [[nodiscard]] static std::optional<bool> advertiserTrackingEnabled();
    static Script& script();
    static standin::CallLog& calls();
    static void Reset();
};

}  // namespace facebook
