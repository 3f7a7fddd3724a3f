#pragma once

#include <cstddef>
#include <functional>

namespace engine {

// Work handed to the main thread. Any thread may Post; the frame loop calls Drain once per
// frame. Jobs posted while a drain runs wait for the next drain. Timers fire from Drain too.
class MainThreadQueue {
public:
    using Job = std::function<void()>;

    // The calling thread becomes the main thread (done at start-up).
    static void SetMainThread();
    static bool IsMainThread();

    // Queues a job for the next Drain. Thread-safe.
    static void Post(Job job);

    // Runs a job at the first Drain at least `seconds` of game time (Time::time()) after the
    // call. The start time is read on the main thread: from another thread the timer is
    // registered at the next Drain.
    static void PostAfterSeconds(double seconds, Job job);
    // The same in real time (Time::realtimeSinceStartup()).
    static void PostAfterSecondsRealtime(double seconds, Job job);
    // Runs a job at the first Drain where condition() is true (checked once per Drain,
    // on the main thread). An exception from the condition drops the job and is logged.
    static void PostWhen(std::function<bool()> condition, Job job);

    // Runs every job queued before the call and every due timer. Exceptions escaping a job
    // are caught and logged as errors. Call from the main thread.
    static void Drain();

    // Jobs and timers still waiting.
    static std::size_t PendingCount();
    // Drops every job and timer without running them (tests, shutdown).
    static void Clear();
};

}  // namespace engine
