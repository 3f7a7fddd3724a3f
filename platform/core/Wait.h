#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class ThreadPool;

namespace detail {

// Ends the frame of a coroutine whose resumption will never come, and what awaits it. Null for
// a coroutine that cannot be ended this way: its frame stays as it is.
using AbandonFrame = void (*)(std::coroutine_handle<> frame) noexcept;

template <class Promise>
constexpr AbandonFrame AbandonerOf() noexcept {
    if constexpr (requires(std::coroutine_handle<> frame) { Promise::Abandon(frame); }) return &Promise::Abandon;
    else return nullptr;
}

// A main-thread job that resumes `frame`; dropped without running (the queue was cleared, as
// an engine reset does), it ends the frame instead when `abandon` can.
std::function<void()> ResumeJob(std::coroutine_handle<> frame, AbandonFrame abandon);

}  // namespace detail

// Awaitables for tasks. Every wait resumes on the main thread, from MainThreadQueue::Drain,
// except SwitchToThreadPool. A suspended wait resumes at a later Drain, never the current one.
// A task waiting when the main-thread queue is cleared ends there: its frame, and those of the
// tasks awaiting it, go without running further.

// Resumes once `seconds` of game time (Time::time()) have passed.
struct WaitForSeconds {
    explicit WaitForSeconds(float seconds) : seconds(seconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> handle) const {
        Suspend(handle, detail::AbandonerOf<Promise>());
    }
    void await_resume() const noexcept {}

private:
    void Suspend(std::coroutine_handle<> handle, detail::AbandonFrame abandon) const;
};

// Resumes once `seconds` of real time (Time::realtimeSinceStartup()) have passed.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double seconds) : seconds(seconds) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> handle) const {
        Suspend(handle, detail::AbandonerOf<Promise>());
    }
    void await_resume() const noexcept {}

private:
    void Suspend(std::coroutine_handle<> handle, detail::AbandonFrame abandon) const;
};

// Resumes at the next Drain.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> handle) const {
        Suspend(handle, detail::AbandonerOf<Promise>());
    }
    void await_resume() const noexcept {}

private:
    void Suspend(std::coroutine_handle<> handle, detail::AbandonFrame abandon) const;
};

// Resumes once condition() is true, checked on the main thread: at once when awaited there,
// then once per Drain. An exception from condition() is rethrown to the awaiter.
class WaitUntil {
public:
    explicit WaitUntil(std::function<bool()> condition) : condition_(std::move(condition)) {}
    bool await_ready();
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> handle) {
        Suspend(handle, detail::AbandonerOf<Promise>());
    }
    void await_resume() const;

private:
    void Suspend(std::coroutine_handle<> handle, detail::AbandonFrame abandon);
    bool Check();
    std::function<bool()> condition_;
    std::exception_ptr error_;
};

// Continues on the main thread: inline when already there, else at the next Drain.
struct SwitchToMainThread {
    bool await_ready() const;
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> handle) const {
        Suspend(handle, detail::AbandonerOf<Promise>());
    }
    void await_resume() const noexcept {}

private:
    void Suspend(std::coroutine_handle<> handle, detail::AbandonFrame abandon) const;
};

// Continues on a worker of pool (the shared pool when null): inline when already on a worker.
struct SwitchToThreadPool {
    ThreadPool* pool = nullptr;
    bool await_ready() const;
    void await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
