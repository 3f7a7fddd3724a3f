#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/core/EndOfFrame.h"
#include "platform/core/Task.h"
#include "platform/core/Wait.h"

namespace engine {

class Behaviour;

namespace detail {
struct RoutineState;
}

// A started routine, to stop it or to wait for it from another routine. Empty when the
// routine could not start.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit operator bool() const noexcept { return static_cast<bool>(state_); }
    // True once the routine has returned, failed or been stopped.
    [[nodiscard]] bool IsDone() const noexcept;

private:
    friend class Routines;
    explicit RoutineHandle(std::shared_ptr<detail::RoutineState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::RoutineState> state_;
};

// Resumes a routine once condition() holds, checked once per frame.
struct RoutineWaitUntil {
    std::function<bool()> condition;
};

// A routine owned by a behaviour: a coroutine that the frame loop resumes, once per frame
// after Update, when what it waits for is ready. Inside it, co_await:
//   NextFrame{}                the next frame
//   WaitForSeconds(s)          s seconds of game time
//   WaitForSecondsRealtime(s)  s seconds of real time
//   WaitForEndOfFrame{}        the end of this frame (the next one when already there)
//   RoutineWaitUntil{f}        f() true
//   a Task                     its completion (its result is not read)
//   a RoutineHandle            that routine's end
// The body runs up to its first wait when it starts. It stops for ever when stopped or when
// its owner is destroyed, and is never resumed after that; an exception ends it and is logged.
class Routine {
public:
    struct promise_type {
        std::function<bool()> ready;  // null: resume at the next frame
        bool atEndOfFrame = false;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        struct Yield {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Yield await_transform(NextFrame) { return Wait(nullptr); }
        Yield await_transform(WaitForSeconds w);
        Yield await_transform(WaitForSecondsRealtime w);
        Yield await_transform(WaitForEndOfFrame) {
            atEndOfFrame = true;
            return Wait(nullptr, true);
        }
        Yield await_transform(RoutineWaitUntil w) { return Wait(std::move(w.condition)); }
        Yield await_transform(RoutineHandle h) {
            return Wait([h] { return h.IsDone(); });
        }
        template <class T>
        Yield await_transform(Task<T>& task) {
            return Wait([&task] { return !task.Valid() || task.IsCompleted(); });
        }
        template <class T>
        Yield await_transform(Task<T>&& task) {
            auto kept = std::make_shared<Task<T>>(std::move(task));
            return Wait([kept] { return !kept->Valid() || kept->IsCompleted(); });
        }

    private:
        Yield Wait(std::function<bool()> condition, bool endOfFrame = false) {
            ready = std::move(condition);
            atEndOfFrame = endOfFrame;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

private:
    friend class Routines;
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle Release() noexcept { return std::exchange(handle_, {}); }
    Handle handle_;
};

// The routines and delayed calls of behaviours. Main thread only; the frame loop runs them.
class Routines {
public:
    // Starts a routine owned by `owner`: it runs up to its first wait now. Empty handle (and
    // an error logged) when the owner is destroyed or its object inactive.
    static RoutineHandle Start(Behaviour& owner, Routine routine);
    // Stops one routine; nothing for an empty or finished handle. A routine may stop itself:
    // it ends at its next wait.
    static void Stop(const RoutineHandle& handle);
    // Stops every routine of `owner`.
    static void StopAll(const Behaviour& owner);
    [[nodiscard]] static std::size_t RunningCount(const Behaviour& owner);

    // Calls `owner`'s method registered under `method` (no arguments) once `seconds` of game
    // time have passed, unless the owner is destroyed first. False, with an error logged,
    // when the owner's registered type has no such method.
    static bool Invoke(Behaviour& owner, std::string_view method, float seconds);
    // Cancels the owner's pending delayed calls (of one method, or all when empty).
    static void CancelInvoke(const Behaviour& owner, std::string_view method = {});
    [[nodiscard]] static bool IsInvoking(const Behaviour& owner, std::string_view method = {});

    // Called by the frame loop: after Update (waits and delayed calls) and at the end of the
    // frame (WaitForEndOfFrame).
    static void RunFrame();
    static void RunEndOfFrame();
    // Drops every routine and delayed call (tests).
    static void Clear();
};

}  // namespace engine
