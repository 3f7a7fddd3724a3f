#pragma once

#include <coroutine>
#include <cstddef>
#include <functional>

namespace engine {

// The end of the frame, after every update and the main-thread queue (and so after the
// frame has been drawn) and before deferred destruction. Main thread only.
class EndOfFrame {
public:
    using Job = std::function<void()>;

    // Runs the job at the end of the current frame (the next one when called during the run).
    static void Post(Job job);
    // Called by the frame loop. Exceptions escaping a job are logged as errors.
    static void Run();
    [[nodiscard]] static std::size_t PendingCount();
    static void Clear();
};

// Resumes a task at the end of the current frame.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
