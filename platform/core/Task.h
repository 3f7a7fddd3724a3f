#pragma once

#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Wait.h"

namespace engine {

template <class T = void>
class Task;

namespace detail {

// Logs the exception of a task nobody awaited or asked for its result.
void LogUnobservedTaskException(const std::exception_ptr& error);
// Resumes a task's awaiter: inline on the main thread, else through the main-thread queue.
std::coroutine_handle<> ContinuationOnMainThread(std::coroutine_handle<> continuation);
void Resume(std::coroutine_handle<> handle);

// The frame is shared by the running coroutine and its Task: whichever lets go last
// destroys it, so a Task may be dropped while its coroutine still runs (fire and forget).
struct PromiseBase {
    std::mutex mutex;
    std::coroutine_handle<> continuation;
    AbandonFrame abandonContinuation = nullptr;  // how to end the awaiter's frame, when known
    bool completed = false;
    std::exception_ptr exception;
    bool observed = false;
    std::atomic<int> owners{2};

    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    template <class Promise>
    static void Release(std::coroutine_handle<Promise> handle) noexcept {
        auto& promise = handle.promise();
        if (promise.owners.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        if (promise.exception && !promise.observed) LogUnobservedTaskException(promise.exception);
        handle.destroy();
    }

    // Ends a frame that waits for a resumption that will never come: the coroutine lets go of
    // its frame (which goes once its Task has gone too) and ends the task awaiting it.
    template <class Promise>
    static void AbandonAs(std::coroutine_handle<> frame) noexcept {
        const auto handle = std::coroutine_handle<Promise>::from_address(frame.address());
        std::coroutine_handle<> next;
        AbandonFrame endNext = nullptr;
        {
            auto& promise = handle.promise();
            std::lock_guard lock(promise.mutex);
            next = std::exchange(promise.continuation, {});
            endNext = std::exchange(promise.abandonContinuation, nullptr);
        }
        Release(handle);
        if (next && endNext) endNext(next);
    }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> handle) noexcept {
            auto& promise = handle.promise();
            std::coroutine_handle<> next;
            {
                std::lock_guard lock(promise.mutex);
                promise.completed = true;
                next = std::exchange(promise.continuation, {});
            }
            Release(handle);
            return next ? ContinuationOnMainThread(next) : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    static void Abandon(std::coroutine_handle<> frame) noexcept { AbandonAs<Promise>(frame); }
    Task<T> get_return_object();
    template <class U = T>
    void return_value(U&& result) {
        value.emplace(std::forward<U>(result));
    }
};

template <>
struct Promise<void> : PromiseBase {
    static void Abandon(std::coroutine_handle<> frame) noexcept { AbandonAs<Promise>(frame); }
    Task<void> get_return_object();
    void return_void() noexcept {}
};

}  // namespace detail

// A coroutine task. It starts eagerly: the body runs in the call until its first suspension.
// Awaiting it from another task resumes the awaiter when it completes, on the main thread
// (inline when it completes there, else posted to MainThreadQueue). Dropping a Task does not
// stop the coroutine (fire and forget); an exception nobody observes (by co_await or Result)
// is logged as an unhandled error when the task is done and dropped. A pending task has one
// awaiter at a time.
template <class T>
class Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle) : handle_(handle) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    // False for a default-constructed or moved-from Task.
    bool Valid() const { return static_cast<bool>(handle_); }

    bool IsCompleted() const {
        if (!handle_) return false;
        auto& promise = handle_.promise();
        std::lock_guard lock(promise.mutex);
        return promise.completed;
    }

    bool IsFaulted() const { return IsCompleted() && handle_.promise().exception; }

    // The result of a completed task; rethrows its exception. Throws std::logic_error when
    // the task has not completed (it never blocks).
    decltype(auto) Result() & {
        auto& promise = CompletedPromise();
        if constexpr (!std::is_void_v<T>) return (*promise.value);
    }
    decltype(auto) Result() && {
        auto& promise = CompletedPromise();
        if constexpr (!std::is_void_v<T>) return T(std::move(*promise.value));
    }

    auto operator co_await() & noexcept { return Awaiter<false>{handle_}; }
    auto operator co_await() && noexcept { return Awaiter<true>{handle_}; }

private:
    template <bool MoveResult>
    struct Awaiter {
        Handle handle;
        bool await_ready() const {
            if (!handle) throw std::logic_error("co_await on an empty Task");
            std::lock_guard lock(handle.promise().mutex);
            return handle.promise().completed;
        }
        template <class AwaitingPromise>
        bool await_suspend(std::coroutine_handle<AwaitingPromise> awaiting) const {
            auto& promise = handle.promise();
            std::lock_guard lock(promise.mutex);
            if (promise.completed) return false;
            if (promise.continuation) throw std::logic_error("a Task is awaited by two awaiters");
            promise.continuation = awaiting;
            promise.abandonContinuation = detail::AbandonerOf<AwaitingPromise>();
            return true;
        }
        decltype(auto) await_resume() const {
            auto& promise = handle.promise();
            promise.observed = true;
            if (promise.exception) std::rethrow_exception(promise.exception);
            if constexpr (std::is_void_v<T>) {
                return;
            } else if constexpr (MoveResult) {
                return T(std::move(*promise.value));
            } else {
                return (*promise.value);
            }
        }
    };

    promise_type& CompletedPromise() {
        if (!IsCompleted()) throw std::logic_error("Task::Result: the task has not completed");
        auto& promise = handle_.promise();
        promise.observed = true;
        if (promise.exception) std::rethrow_exception(promise.exception);
        return promise;
    }

    void Reset() {
        if (handle_) promise_type::Release(std::exchange(handle_, {}));
    }

    Handle handle_;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

// Completes when every task has completed; rethrows the first failure (in vector order)
// after all of them are done.
Task<void> WhenAll(std::vector<Task<void>> tasks);

// Test and tool helper, main thread only: runs frames (Time::BeginFrame(frameStep), then
// MainThreadQueue::Drain) until done() holds. False when realTimeoutSeconds of wall time pass.
bool RunFramesUntil(const std::function<bool()>& done, float frameStep = 1.0f / 60.0f,
                    double realTimeoutSeconds = 10.0);

template <class T>
bool RunUntilComplete(const Task<T>& task, float frameStep = 1.0f / 60.0f,
                      double realTimeoutSeconds = 10.0) {
    return RunFramesUntil([&task] { return task.IsCompleted(); }, frameStep, realTimeoutSeconds);
}

}  // namespace engine
