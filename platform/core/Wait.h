#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class ThreadPool;

// Awaitables for tasks. Every wait resumes on the main thread, from MainThreadQueue::Drain,
// except SwitchToThreadPool. A suspended wait resumes at a later Drain, never the current one.

// Resumes once `seconds` of game time (Time::time()) have passed.
struct WaitForSeconds {
    explicit WaitForSeconds(float seconds) : seconds(seconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};

// Resumes once `seconds` of real time (Time::realtimeSinceStartup()) have passed.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double seconds) : seconds(seconds) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};

// Resumes at the next Drain.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};

// Resumes once condition() is true, checked on the main thread: at once when awaited there,
// then once per Drain. An exception from condition() is rethrown to the awaiter.
class WaitUntil {
public:
    explicit WaitUntil(std::function<bool()> condition) : condition_(std::move(condition)) {}
    bool await_ready();
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume() const;

private:
    bool Check();
    std::function<bool()> condition_;
    std::exception_ptr error_;
};

// Continues on the main thread: inline when already there, else at the next Drain.
struct SwitchToMainThread {
    bool await_ready() const;
    void await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};

// Continues on a worker of pool (the shared pool when null): inline when already on a worker.
struct SwitchToThreadPool {
    ThreadPool* pool = nullptr;
    bool await_ready() const;
    void await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
