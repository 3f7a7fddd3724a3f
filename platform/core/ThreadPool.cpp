#include "platform/core/ThreadPool.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/MainThreadQueue.h"

namespace engine {
namespace {

thread_local bool onWorkerThread = false;

void LogWorkerException(const char* where) {
    Debug::LogError(std::string("ThreadPool: unhandled exception in ") + where + ": " +
                    ExceptionMessage(std::current_exception()));
}

}  // namespace

ThreadPool::ThreadPool(std::size_t threadCount) {
    if (threadCount == 0) threadCount = std::max(2u, std::thread::hardware_concurrency());
    workers_.reserve(threadCount);
    for (std::size_t i = 0; i < threadCount; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_) worker.join();
}

ThreadPool& ThreadPool::Shared() {
    static ThreadPool pool;
    return pool;
}

bool ThreadPool::IsWorkerThread() { return onWorkerThread; }

void ThreadPool::Enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void ThreadPool::RunAsync(std::function<void()> work, std::function<void()> onMainThreadDone) {
    Enqueue([work = std::move(work), done = std::move(onMainThreadDone)]() mutable {
        try {
            if (work) work();
        } catch (...) {
            LogWorkerException("RunAsync work");
        }
        if (done) MainThreadQueue::Post(std::move(done));
    });
}

void ThreadPool::WorkerLoop() {
    onWorkerThread = true;
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping and nothing left to finish
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            job();
        } catch (...) {
            LogWorkerException("a pool job");
        }
    }
}

}  // namespace engine
