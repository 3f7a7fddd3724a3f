#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/sdk/standin/StandIn.h"

// The Google games-platform sign-in SDK, as an in-process stand-in scripted by tests.
namespace gamesplatform {

struct PlayGamesClientConfiguration {
    bool requestServerAuthCode = false;
    bool forceRefresh = false;
    std::vector<std::string> scopes;

    class Builder;
};

class PlayGamesClientConfiguration::Builder {
public:
    Builder& RequestServerAuthCode(bool forceRefresh);
    Builder& AddOauthScope(std::string scope);
    [[nodiscard]] PlayGamesClientConfiguration Build() const { return configuration_; }

private:
    PlayGamesClientConfiguration configuration_;
};

// Sign-in of the local user and the server auth codes the backend takes. Codes are
// "<account>#<n>", a fresh n for every code. Answers come on the main thread, never during
// the call. Main thread only.
class PlayGamesPlatform {
public:
    struct Script {
        bool authenticated = false;    // the local user is signed in already
        standin::Answer authenticate;  // Failure and Cancel answer false
        standin::Answer anotherCode;   // Failure answers an empty code
        std::string account = "player";
    };

    static void InitializeInstance(const PlayGamesClientConfiguration& configuration);
    static PlayGamesPlatform& Instance();
    // Makes the games platform the engine's social platform.
    static void Activate();

    [[nodiscard]] bool IsAuthenticated() const;
    void Authenticate(std::function<void(bool success)> callback);
    // The code of the last sign-in; "" before one.
    [[nodiscard]] std::string GetServerAuthCode() const;
    // A new code for the signed-in user (signing in again when reauthenticate allows it).
    void GetAnotherServerAuthCode(bool reauthenticate, std::function<void(const std::string& code)> callback);

    [[nodiscard]] const PlayGamesClientConfiguration& configuration() const;
    [[nodiscard]] bool activated() const;

    static Script& script();
    static standin::CallLog& calls();
    static void Reset();
};

}  // namespace gamesplatform
