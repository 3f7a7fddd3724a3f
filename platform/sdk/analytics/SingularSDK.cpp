/*
 * Remembers the custom user id and whether the SDK was started, and logs both calls. It all sits
 * in one State without a lock, which relies on use from a single thread.
 */
#include "platform/sdk/analytics/SingularSDK.h"

namespace singular {
namespace {

struct State {
    SingularSDK::Script script;
    bool initialized = false;
    std::string userId;
    standin::CallLog calls;
};

State& Current() {
    static State state;
    return state;
}

}  // namespace

// A script with initialized set gives true although no InitializeSingularSDK call was logged.
bool SingularSDK::IsInitialized() { return Current().initialized || Current().script.initialized; }

void SingularSDK::InitializeSingularSDK() {
    Current().initialized = true;
    Current().calls.Record("InitializeSingularSDK");
}

void SingularSDK::SetCustomUserId(std::string userId) {
    // Recorded first, because the next line moves the text away.
    Current().calls.Record("SetCustomUserId", {engine::Value(userId)});
    Current().userId = std::move(userId);
}

const std::string& SingularSDK::customUserId() { return Current().userId; }
SingularSDK::Script& SingularSDK::script() { return Current().script; }
standin::CallLog& SingularSDK::calls() { return Current().calls; }

void SingularSDK::Reset() {
    auto& s = Current();
    s.script = Script{};
    s.initialized = false;
    s.userId.clear();
    s.calls.Clear();
}

}  // namespace singular
