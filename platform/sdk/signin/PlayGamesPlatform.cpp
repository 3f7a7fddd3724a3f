/*
 * Plays the games-platform sign-in from one process-wide record, which the static functions and
 * the memberless instance share. A test fills in the script; Authenticate and
 * GetAnotherServerAuthCode then post their scripted answers to the main-thread queue, and a
 * successful answer updates the record before the caller's callback runs. The configuration is
 * stored and logged but does not affect how sign-in or codes behave.
 */
#include "platform/sdk/signin/PlayGamesPlatform.h"

namespace gamesplatform {
namespace {

struct State {
    PlayGamesPlatform::Script script;
    PlayGamesClientConfiguration configuration;
    bool activated = false;
    bool authenticated = false;
    std::string code;
    int nextCode = 1;
    standin::CallLog calls;
};

State& Current() {
    static State state;
    return state;
}

std::string NewCode() {
    auto& s = Current();
    // Both ways of getting a code draw on the same counter, so with the default account the codes
    // run "player#1", "player#2" and so on.
    return s.script.account + "#" + std::to_string(s.nextCode++);
}

}  // namespace

PlayGamesClientConfiguration::Builder& PlayGamesClientConfiguration::Builder::RequestServerAuthCode(bool forceRefresh) {
    configuration_.requestServerAuthCode = true;
    configuration_.forceRefresh = forceRefresh;
    return *this;
}

PlayGamesClientConfiguration::Builder& PlayGamesClientConfiguration::Builder::AddOauthScope(std::string scope) {
    configuration_.scopes.push_back(std::move(scope));
    return *this;
}

void PlayGamesPlatform::InitializeInstance(const PlayGamesClientConfiguration& configuration) {
    auto& s = Current();
    s.configuration = configuration;
    std::vector<engine::Value> scopes;
    for (const auto& scope : configuration.scopes) scopes.emplace_back(scope);
    // Logs the number of scopes and only the first one: scopes "a" and "b" are logged as 2 and
    // "a", no scopes as 0 and an empty value.
    s.calls.Record("InitializeInstance", {engine::Value(configuration.requestServerAuthCode), engine::Value(configuration.forceRefresh),
                                          engine::Value(static_cast<int32_t>(scopes.size())), scopes.empty() ? engine::Value() : scopes.front()});
}

PlayGamesPlatform& PlayGamesPlatform::Instance() {
    static PlayGamesPlatform instance;
    return instance;
}

void PlayGamesPlatform::Activate() {
    Current().activated = true;
    Current().calls.Record("Activate");
}

bool PlayGamesPlatform::IsAuthenticated() const {
    auto& s = Current();
    return s.authenticated || s.script.authenticated;
}

void PlayGamesPlatform::Authenticate(std::function<void(bool)> callback) {
    auto& s = Current();
    s.calls.Record("Authenticate");
    // The answer is fixed at the time of the call; changing the script afterwards affects only
    // later calls.
    const standin::Answer answer = s.script.authenticate;
    standin::DeliverOnMainThread(answer, [answer, callback = std::move(callback)] {
        auto& state = Current();
        const bool success = answer.outcome == standin::Outcome::Success;
        // Failure and Cancel leave an earlier sign-in and its code untouched.
        if (success) {
            state.authenticated = true;
            state.code = NewCode();
        }
        if (callback) callback(success);
    });
}

std::string PlayGamesPlatform::GetServerAuthCode() const {
    Current().calls.Record("GetServerAuthCode");
    // Returns the stored code again without making a new one. It is still empty when the user is
    // signed in only through the script and no other code was requested.
    return Current().code;
}

void PlayGamesPlatform::GetAnotherServerAuthCode(bool reauthenticate, std::function<void(const std::string&)> callback) {
    auto& s = Current();
    s.calls.Record("GetAnotherServerAuthCode", {engine::Value(reauthenticate)});
    const standin::Answer answer = s.script.anotherCode;
    standin::DeliverOnMainThread(answer, [answer, callback = std::move(callback)] {
        auto& state = Current();
        std::string code;
        // Sign-in is checked at delivery, so an Authenticate answered in the meantime counts.
        // Otherwise the callback gets an empty string and the stored code stays. The
        // reauthenticate flag is only logged.
        if (answer.outcome == standin::Outcome::Success && (state.authenticated || state.script.authenticated)) code = state.code = NewCode();
        if (callback) callback(code);
    });
}

const PlayGamesClientConfiguration& PlayGamesPlatform::configuration() const { return Current().configuration; }
bool PlayGamesPlatform::activated() const { return Current().activated; }

PlayGamesPlatform::Script& PlayGamesPlatform::script() { return Current().script; }
standin::CallLog& PlayGamesPlatform::calls() { return Current().calls; }

void PlayGamesPlatform::Reset() {
    // Works in place because script(), calls() and configuration() hand out references into this
    // record. Posted answers still arrive afterwards.
    auto& s = Current();
    s.script = Script{};
    s.configuration = PlayGamesClientConfiguration{};
    s.activated = s.authenticated = false;
    s.code.clear();
    s.nextCode = 1;
    s.calls.Clear();
}

}  // namespace gamesplatform
