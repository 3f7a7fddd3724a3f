#include "platform/core/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/core/Debug.h"
#include "platform/core/MainThreadQueue.h"

namespace engine {
namespace {

class ThreadPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThreadQueue::SetMainThread();
        MainThreadQueue::Clear();
    }
    void TearDown() override { MainThreadQueue::Clear(); }
    LogCapture log;
};

TEST_F(ThreadPoolTest, SizesDefaultToAtLeastTwoWorkers) {
    EXPECT_GE(ThreadPool().ThreadCount(), 2u);
    EXPECT_GE(ThreadPool::Shared().ThreadCount(), 2u);
    EXPECT_EQ(ThreadPool(3).ThreadCount(), 3u);
    EXPECT_FALSE(ThreadPool::IsWorkerThread());
}

TEST_F(ThreadPoolTest, SubmitCarriesResultsAndExceptionsToTheFuture) {
    ThreadPool pool(2);
    auto value = pool.Submit([] { return std::string("parsed"); });
    auto onWorker = pool.Submit([] { return ThreadPool::IsWorkerThread(); });
    auto failure = pool.Submit([]() -> int { throw std::runtime_error("bad sheet"); });
    EXPECT_EQ(value.get(), "parsed");
    EXPECT_TRUE(onWorker.get());
    EXPECT_THROW(failure.get(), std::runtime_error);
    EXPECT_EQ(log.Count(LogType::Error), 0u);  // the future owns the failure
}

TEST_F(ThreadPoolTest, WorkersRunJobsConcurrently) {
    ThreadPool pool(2);
    std::atomic<int> arrived{0};
    // Each job waits for the other: only two threads at once can finish them.
    auto meet = [&arrived] {
        ++arrived;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (arrived.load() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        return arrived.load() >= 2;
    };
    auto a = pool.Submit(meet);
    auto b = pool.Submit(meet);
    EXPECT_TRUE(a.get());
    EXPECT_TRUE(b.get());
}

TEST_F(ThreadPoolTest, RunAsyncCompletesOnTheMainThreadEvenWhenWorkThrows) {
    ThreadPool pool(2);
    std::atomic<int> done{0};
    std::set<std::thread::id> doneOn;
    std::thread::id workOn;
    pool.RunAsync([&] { workOn = std::this_thread::get_id(); },
                  [&] { doneOn.insert(std::this_thread::get_id()); ++done; });
    pool.RunAsync([] { throw std::runtime_error("parse failed"); },
                  [&] { doneOn.insert(std::this_thread::get_id()); ++done; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (done < 2 && std::chrono::steady_clock::now() < deadline) {
        MainThreadQueue::Drain();
        std::this_thread::yield();
    }
    ASSERT_EQ(done, 2);
    EXPECT_NE(workOn, std::this_thread::get_id());
    EXPECT_EQ(doneOn, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_TRUE(log.Contains(LogType::Error, "parse failed"));
}

TEST_F(ThreadPoolTest, DestructorFinishesQueuedWorkAndThrowingJobsDoNotKillWorkers) {
    std::atomic<int> count{0};
    {
        ThreadPool pool(2);
        for (int i = 0; i < 200; ++i) {
            pool.Enqueue([&count, i] {
                if (i % 50 == 0) throw std::runtime_error("job failed");
                ++count;
            });
        }
    }
    EXPECT_EQ(count, 196);
    EXPECT_EQ(log.Count(LogType::Error), 4u);
}

}  // namespace
}  // namespace engine
