#include "platform/core/Routine.h"

#include <algorithm>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/MethodLookup.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace engine {
namespace detail {

struct RoutineState {
    Routine::Handle handle;
    Ref<Behaviour> owner;
    const Behaviour* ownerIdentity = nullptr;
    bool running = false;
    bool done = false;
    int64_t lastResumedFrame = -1;

    ~RoutineState() { Destroy(); }
    void Destroy() noexcept {
        done = true;
        if (handle && !running) std::exchange(handle, {}).destroy();
    }
};

}  // namespace detail

namespace {

using detail::RoutineState;

struct DelayedCall {
    Ref<Behaviour> owner;
    const Behaviour* ownerIdentity;
    std::string method;
    double due;
    MethodInfo::Invoker invoke;
    void* self;
};

struct State {
    std::vector<std::shared_ptr<RoutineState>> routines;
    std::vector<DelayedCall> calls;
};

State& Get() {
    static State state;
    return state;
}

void Prune() {
    std::erase_if(Get().routines, [](const std::shared_ptr<RoutineState>& r) { return r->done && !r->running; });
}

// Resumes one routine and ends it when it returned, failed or was stopped meanwhile.
void Resume(RoutineState& r) {
    r.running = true;
    r.lastResumedFrame = Time::frameCount();
    auto& promise = r.handle.promise();
    promise.ready = nullptr;
    promise.atEndOfFrame = false;
    r.handle.resume();
    r.running = false;
    if (promise.error) {
        Debug::LogError("Routine of '" + (r.owner ? r.owner->name() : std::string("?")) +
                        "' ended with an exception: " + ExceptionMessage(promise.error));
        r.Destroy();
    } else if (r.handle.done() || r.done) {
        r.Destroy();
    }
}

void Step(bool endOfFrame) {
    const auto routines = Get().routines;
    const int64_t frame = Time::frameCount();
    for (const auto& r : routines) {
        if (r->done) continue;
        if (!r->owner) {
            r->Destroy();
            continue;
        }
        auto& promise = r->handle.promise();
        if (promise.atEndOfFrame != endOfFrame) continue;
        if (!endOfFrame && r->lastResumedFrame == frame) continue;  // waits at least one frame
        bool ready = true;
        if (promise.ready) {
            try {
                ready = promise.ready();
            } catch (...) {
                Debug::LogError("Routine wait of '" + r->owner->name() + "' failed: " + ExceptionMessage(std::current_exception()));
                r->Destroy();
                continue;
            }
        }
        if (ready) Resume(*r);
    }
    Prune();
}

}  // namespace

bool RoutineHandle::IsDone() const noexcept { return !state_ || state_->done; }

Routine::promise_type::Yield Routine::promise_type::await_transform(WaitForSeconds w) {
    const double due = Time::time() + w.seconds;
    return Wait([due] { return Time::time() >= due; });
}

Routine::promise_type::Yield Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    const double due = Time::realtimeSinceStartup() + w.seconds;
    return Wait([due] { return Time::realtimeSinceStartup() >= due; });
}

RoutineHandle Routines::Start(Behaviour& owner, Routine routine) {
    if (!owner.IsAlive() || owner.IsDestroyPending() || !owner.gameObject() || !owner.gameObject()->activeInHierarchy()) {
        Debug::LogError("Routine of '" + owner.name() + "' could not start: its object is inactive or destroyed");
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.Release();
    state->owner = Ref<Behaviour>(&owner);
    state->ownerIdentity = &owner;
    Get().routines.push_back(state);
    Resume(*state);
    if (state->done) Prune();
    return RoutineHandle(state);
}

void Routines::Stop(const RoutineHandle& handle) {
    if (handle.state_) handle.state_->Destroy();
}

void Routines::StopAll(const Behaviour& owner) {
    for (const auto& r : Get().routines)
        if (r->ownerIdentity == &owner) r->Destroy();
}

std::size_t Routines::RunningCount(const Behaviour& owner) {
    return static_cast<std::size_t>(std::count_if(Get().routines.begin(), Get().routines.end(), [&](const auto& r) {
        return r->ownerIdentity == &owner && !r->done && r->owner;
    }));
}

bool Routines::Invoke(Behaviour& owner, std::string_view method, float seconds) {
    void* self = nullptr;
    const MethodInfo* m = FindInstanceMethod(owner, method, self);
    if (!m) {
        Debug::LogError("Trying to invoke method " + std::string(method) + " of '" + owner.name() +
                        "': its registered type has no such method");
        return false;
    }
    Get().calls.push_back({Ref<Behaviour>(&owner), &owner, std::string(method), Time::time() + seconds, m->invoke, self});
    return true;
}

void Routines::CancelInvoke(const Behaviour& owner, std::string_view method) {
    std::erase_if(Get().calls, [&](const DelayedCall& c) {
        return c.ownerIdentity == &owner && (method.empty() || c.method == method);
    });
}

bool Routines::IsInvoking(const Behaviour& owner, std::string_view method) {
    return std::any_of(Get().calls.begin(), Get().calls.end(), [&](const DelayedCall& c) {
        return c.ownerIdentity == &owner && c.owner && (method.empty() || c.method == method);
    });
}

void Routines::RunFrame() {
    auto& calls = Get().calls;
    std::erase_if(calls, [](const DelayedCall& c) { return !c.owner; });
    const double now = Time::time();
    // Due calls in the order they were made; a call may queue or cancel others.
    std::vector<DelayedCall> due;
    std::erase_if(calls, [&](DelayedCall& c) {
        if (c.due > now) return false;
        due.push_back(std::move(c));
        return true;
    });
    for (DelayedCall& c : due) {
        if (!c.owner) continue;
        try {
            c.invoke(c.self, {});
        } catch (...) {
            Debug::LogError("Delayed call " + c.method + " of '" + c.owner->name() + "' failed: " +
                            ExceptionMessage(std::current_exception()));
        }
    }
    Step(false);
}

void Routines::RunEndOfFrame() { Step(true); }

void Routines::Clear() {
    Get().calls.clear();
    for (const auto& r : Get().routines) r->Destroy();
    Get().routines.clear();
}

}  // namespace engine
