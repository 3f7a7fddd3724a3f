#include "platform/core/Wait.h"

#include "platform/core/MainThreadQueue.h"
#include "platform/core/ThreadPool.h"

namespace engine {
namespace {

MainThreadQueue::Job Resumer(std::coroutine_handle<> handle) {
    return [handle] { handle.resume(); };
}

}  // namespace

void WaitForSeconds::await_suspend(std::coroutine_handle<> handle) const {
    MainThreadQueue::PostAfterSeconds(seconds, Resumer(handle));
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> handle) const {
    MainThreadQueue::PostAfterSecondsRealtime(seconds, Resumer(handle));
}

void NextFrame::await_suspend(std::coroutine_handle<> handle) const {
    MainThreadQueue::Post(Resumer(handle));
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

void WaitUntil::await_suspend(std::coroutine_handle<> handle) {
    // The awaiter lives in the suspended frame, so the condition may refer to it.
    MainThreadQueue::PostWhen([this] { return Check(); }, Resumer(handle));
}

void WaitUntil::await_resume() const {
    if (error_) std::rethrow_exception(error_);
}

bool SwitchToMainThread::await_ready() const { return MainThreadQueue::IsMainThread(); }

void SwitchToMainThread::await_suspend(std::coroutine_handle<> handle) const {
    MainThreadQueue::Post(Resumer(handle));
}

bool SwitchToThreadPool::await_ready() const { return ThreadPool::IsWorkerThread(); }

void SwitchToThreadPool::await_suspend(std::coroutine_handle<> handle) const {
    (pool ? *pool : ThreadPool::Shared()).Enqueue(Resumer(handle));
}

}  // namespace engine
