/*
 * Delivers scripted answers through the engine's main-thread queue or its shared thread pool, and
 * keeps a mutex-guarded log of calls.
 */
#include "platform/sdk/standin/StandIn.h"

#include <chrono>
#include <thread>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/ThreadPool.h"

namespace standin {

void DeliverOnMainThread(const Answer& answer, std::function<void()> deliver) {
    // Zero and negative delays both take the plain post.
    if (answer.delaySeconds > 0.0) engine::MainThreadQueue::PostAfterSeconds(answer.delaySeconds, std::move(deliver));
    else engine::MainThreadQueue::Post(std::move(deliver));
}

void DeliverOnWorker(const Answer& answer, std::function<void()> deliver) {
    // Only the delay is copied out, because the caller's answer may be gone when the worker runs.
    const double delay = answer.delaySeconds;
    engine::ThreadPool::Shared().Enqueue([delay, deliver = std::move(deliver)] {
        // The sleep occupies a pool thread for the whole delay.
        if (delay > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        deliver();
    });
}

void CallLog::Record(std::string name, std::vector<engine::Value> args) {
    std::lock_guard lock(mutex_);
    calls_.push_back(Call{std::move(name), std::move(args)});
}

std::vector<Call> CallLog::Calls() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so callers can walk it while other threads record.
    return calls_;
}

std::vector<Call> CallLog::CallsTo(std::string_view name) const {
    std::lock_guard lock(mutex_);
    std::vector<Call> out;
    for (const auto& call : calls_)
        if (call.name == name) out.push_back(call);
    return out;
}

// Must not lock here: CallsTo takes the mutex, which is not recursive.
std::size_t CallLog::Count(std::string_view name) const { return CallsTo(name).size(); }

void CallLog::Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

}  // namespace standin
