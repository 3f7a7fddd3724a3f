#include "platform/core/Task.h"

#include <chrono>
#include <string>
#include <thread>

#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/Time.h"

namespace engine {
namespace detail {

void LogUnobservedTaskException(const std::exception_ptr& error) {
    Debug::LogError("Unhandled error in task: " + ExceptionMessage(error));
}

void Resume(std::coroutine_handle<> handle) {
    MainThreadQueue::Post([handle] { handle.resume(); });
}

std::coroutine_handle<> ContinuationOnMainThread(std::coroutine_handle<> continuation) {
    if (MainThreadQueue::IsMainThread()) return continuation;
    Resume(continuation);
    return std::noop_coroutine();
}

}  // namespace detail

Task<void> WhenAll(std::vector<Task<void>> tasks) {
    std::exception_ptr firstError;
    for (auto& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            if (!firstError) firstError = std::current_exception();
        }
    }
    if (firstError) std::rethrow_exception(firstError);
}

bool RunFramesUntil(const std::function<bool()>& done, float frameStep, double realTimeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(realTimeoutSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Time::BeginFrame(frameStep);
        MainThreadQueue::Drain();
        std::this_thread::yield();  // let workers make progress between frames
    }
    return true;
}

}  // namespace engine
