/*
 * Answers the sign-in, app-event and purchase calls from one process-wide record that holds the
 * test's script, the token, the flags and the call log. Init and LogInWithReadPermissions post
 * their answers to the main-thread queue, while the other operations finish before they return. A
 * posted answer looks the record up again when it runs, so it works on the state of that moment,
 * not of the call.
 */
#include "platform/sdk/signin/FB.h"

namespace facebook {
namespace {

struct State {
    FB::Script script;
    bool initialized = false;
    std::optional<AccessToken> token;
    std::optional<bool> tracking;
    int nextToken = 1;
    standin::CallLog calls;
};

State& Current() {
    static State state;
    return state;
}

AccessToken NewToken(std::vector<std::string> permissions) {
    auto& s = Current();
    // One counter serves every user and is restarted only by Reset: the first two tokens of
    // "fbuser" are "fbuser#token1" and "fbuser#token2".
    return AccessToken{s.script.user + "#token" + std::to_string(s.nextToken++), s.script.user, std::move(permissions)};
}

engine::Value ParametersValue(const engine::OrderedMap<std::string, engine::Value>& parameters) {
    engine::Value table = engine::Value::NewTable();
    for (const auto& [name, value] : parameters) table.AsTable()->set(name, value);
    return table;
}

}  // namespace

std::optional<AccessToken> AccessToken::CurrentAccessToken() {
    auto& s = Current();
    // A user scripted as signed in gets a token at the first query, which uses up a number;
    // storing it makes later queries return the same one.
    if (!s.token && s.script.loggedIn) s.token = NewToken({"public_profile", "email"});
    return s.token;
}

bool FB::IsInitialized() { return Current().initialized || Current().script.initialized; }

void FB::Init(std::function<void()> onInitComplete) {
    auto& s = Current();
    s.calls.Record("Init");
    // The throw comes after the call is logged and before anything is posted, so a failed start
    // never runs the callback. Cancel is not tested here and starts the SDK as Success does.
    if (s.script.init.outcome == standin::Outcome::Failure) throw FacebookException(s.script.init.error);
    standin::DeliverOnMainThread(s.script.init, [onInitComplete = std::move(onInitComplete)] {
        // Set before the callback, so that code inside it already sees IsInitialized() as true.
        Current().initialized = true;
        if (onInitComplete) onInitComplete();
    });
}

void FB::ActivateApp() {
    Current().calls.Record("ActivateApp");
    if (Current().script.activateThrows) throw FacebookException("ActivateApp failed");
}

void FB::SetAdvertiserTrackingEnabled(bool enabled) {
    Current().tracking = enabled;
    Current().calls.Record("SetAdvertiserTrackingEnabled", {engine::Value(enabled)});
}

bool FB::IsLoggedIn() { return AccessToken::CurrentAccessToken().has_value(); }

void FB::LogInWithReadPermissions(std::vector<std::string> permissions, std::function<void(const LoginResult&)> callback) {
    auto& s = Current();
    engine::Value list = engine::Value::NewList();
    for (const auto& permission : permissions) list.AsList()->emplace_back(permission);
    s.calls.Record("LogInWithReadPermissions", {list});
    // Copied now, so later script changes don't alter this answer. The user name, however, is read
    // by NewToken at delivery.
    const standin::Answer answer = s.script.login;
    standin::DeliverOnMainThread(answer, [answer, permissions = std::move(permissions), callback = std::move(callback)] {
        LoginResult result;
        switch (answer.outcome) {
            // The new token is stored first and then copied into the result. Failure and Cancel
            // leave an earlier token in place.
            case standin::Outcome::Success: result.AccessToken = Current().token = NewToken(permissions); break;
            case standin::Outcome::Failure: result.Error = answer.error; break;
            case standin::Outcome::Cancel: result.Cancelled = true; break;
        }
        if (callback) callback(result);
    });
}

void FB::LogAppEvent(std::string name, std::optional<float> valueToSum, engine::OrderedMap<std::string, engine::Value> parameters) {
    // A missing sum is logged as an empty value, which keeps the parameters at index 2.
    Current().calls.Record("LogAppEvent", {engine::Value(std::move(name)), valueToSum ? engine::Value(*valueToSum) : engine::Value(),
                                           ParametersValue(parameters)});
}

void FB::LogPurchase(float amount, std::string currency, engine::OrderedMap<std::string, engine::Value> parameters) {
    Current().calls.Record("LogPurchase", {engine::Value(amount), engine::Value(std::move(currency)), ParametersValue(parameters)});
}

std::optional<bool> FB::advertiserTrackingEnabled() { return Current().tracking; }
FB::Script& FB::script() { return Current().script; }
standin::CallLog& FB::calls() { return Current().calls; }

void FB::Reset() {
    // Resets the record in place, so references from script() and calls() stay valid. Answers
    // already posted are not withdrawn and will act on the fresh state.
    auto& s = Current();
    s.script = Script{};
    s.initialized = false;
    s.token.reset();
    s.tracking.reset();
    s.nextToken = 1;
    s.calls.Clear();
}

}  // namespace facebook
