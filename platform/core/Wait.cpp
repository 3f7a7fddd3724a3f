#include "platform/core/Wait.h"

#include "platform/core/MainThreadQueue.h"
#include "platform/core/ThreadPool.h"

#include <memory>

namespace engine {
namespace detail {
namespace {

// The frame a job resumes, ended when the job goes without running.
struct PendingResume {
    PendingResume(std::coroutine_handle<> frame, AbandonFrame abandon) : frame(frame), abandon(abandon) {}
    PendingResume(const PendingResume&) = delete;
    PendingResume& operator=(const PendingResume&) = delete;
    ~PendingResume() {
        if (!ran) abandon(frame);
    }

    std::coroutine_handle<> frame;
    AbandonFrame abandon;
    bool ran = false;
};

}  // namespace

std::function<void()> ResumeJob(std::coroutine_handle<> frame, AbandonFrame abandon) {
    if (!abandon) return [frame] { frame.resume(); };
    auto pending = std::make_shared<PendingResume>(frame, abandon);
    return [pending] {
        pending->ran = true;
        pending->frame.resume();
    };
}

}  // namespace detail

namespace {

MainThreadQueue::Job Resumer(std::coroutine_handle<> handle) {
    return [handle] { handle.resume(); };
}

}  // namespace

void WaitForSeconds::Suspend(std::coroutine_handle<> handle, detail::AbandonFrame abandon) const {
    MainThreadQueue::PostAfterSeconds(seconds, detail::ResumeJob(handle, abandon));
}

void WaitForSecondsRealtime::Suspend(std::coroutine_handle<> handle, detail::AbandonFrame abandon) const {
    MainThreadQueue::PostAfterSecondsRealtime(seconds, detail::ResumeJob(handle, abandon));
}

void NextFrame::Suspend(std::coroutine_handle<> handle, detail::AbandonFrame abandon) const {
    MainThreadQueue::Post(detail::ResumeJob(handle, abandon));
}

bool WaitUntil::Check() {
    try {
        return !condition_ || condition_();
    } catch (...) {
        error_ = std::current_exception();
        return true;
    }
}

bool WaitUntil::await_ready() { return MainThreadQueue::IsMainThread() && Check(); }

void WaitUntil::Suspend(std::coroutine_handle<> handle, detail::AbandonFrame abandon) {
    // The awaiter lives in the suspended frame, so the condition may refer to it.
    MainThreadQueue::PostWhen([this] { return Check(); }, detail::ResumeJob(handle, abandon));
}

void WaitUntil::await_resume() const {
    if (error_) std::rethrow_exception(error_);
}

bool SwitchToMainThread::await_ready() const { return MainThreadQueue::IsMainThread(); }

void SwitchToMainThread::Suspend(std::coroutine_handle<> handle, detail::AbandonFrame abandon) const {
    MainThreadQueue::Post(detail::ResumeJob(handle, abandon));
}

bool SwitchToThreadPool::await_ready() const { return ThreadPool::IsWorkerThread(); }

void SwitchToThreadPool::await_suspend(std::coroutine_handle<> handle) const {
    (pool ? *pool : ThreadPool::Shared()).Enqueue(Resumer(handle));
}

}  // namespace engine
