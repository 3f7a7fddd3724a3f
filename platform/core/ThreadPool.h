#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace engine {

// A fixed set of worker threads over one queue. The destructor finishes the queued work and
// joins the workers.
class ThreadPool {
public:
    // threadCount 0: the hardware concurrency, at least 2.
    explicit ThreadPool(std::size_t threadCount = 0);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The pool shared by the whole engine.
    static ThreadPool& Shared();
    // Whether the calling thread is a worker of any pool.
    static bool IsWorkerThread();

    std::size_t ThreadCount() const { return workers_.size(); }

    // Runs work on a worker; the future carries its result or exception.
    template <class F>
    auto Submit(F work) -> std::future<std::invoke_result_t<F&>> {
        using R = std::invoke_result_t<F&>;
        auto task = std::make_shared<std::packaged_task<R()>>(std::move(work));
        auto future = task->get_future();
        Enqueue([task] { (*task)(); });
        return future;
    }

    // Runs work on a worker, then onMainThreadDone through the main-thread queue. An exception
    // from work is logged as an error and onMainThreadDone still runs.
    void RunAsync(std::function<void()> work, std::function<void()> onMainThreadDone);

    // Queues a job as is (exceptions escaping it are logged).
    void Enqueue(std::function<void()> job);

private:
    void WorkerLoop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace engine
