/*
 * Exercises the queue that carries work to the main thread: plain jobs, game-time and realtime
 * timers, and jobs that wait for a condition. Tests post work, then call Drain directly or step a
 * frame through Frame(), and mostly read the order of execution from the strings that jobs append
 * to ran. A worker that posts is joined before the next drain, so the test's containers are
 * touched by one thread at a time.
 */
#include "platform/core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "support/FrameLoopTest.h"

namespace engine {
namespace {

class MainThreadQueueTest : public testsupport::FrameLoopTest {
protected:
    std::vector<std::string> ran;
};

TEST_F(MainThreadQueueTest, JobsPostedFromAWorkerRunOnTheMainThreadInOrder) {
    std::vector<std::thread::id> threads;
    std::vector<int> order;
    std::thread worker([&] {
        EXPECT_FALSE(MainThreadQueue::IsMainThread());
        for (int i = 0; i < 50; ++i) {
            // i is captured by value because the jobs run after this loop has ended; the vectors
            // outlive the drain and can be captured by reference.
            MainThreadQueue::Post([&, i] {
                threads.push_back(std::this_thread::get_id());
                order.push_back(i);
            });
        }
    });
    worker.join();
    EXPECT_TRUE(MainThreadQueue::IsMainThread());
    EXPECT_TRUE(order.empty());
    MainThreadQueue::Drain();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[i], i);
        EXPECT_EQ(threads[i], std::this_thread::get_id());
    }
}

TEST_F(MainThreadQueueTest, WorkQueuedWhileDrainingWaitsForTheNextDrain) {
    MainThreadQueue::Post([&] {
        ran.push_back("first");
        MainThreadQueue::Post([&] { ran.push_back("posted"); });
        MainThreadQueue::PostAfterSeconds(0.0, [&] { ran.push_back("timer"); });
        MainThreadQueue::PostWhen([] { return true; }, [&] { ran.push_back("condition"); });
        // If this drained, "posted" would run inside "first" and the check after the outer drain
        // would see more than one entry.
        MainThreadQueue::Drain();  // nested drains do nothing
    });
    MainThreadQueue::Drain();
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    EXPECT_EQ(MainThreadQueue::PendingCount(), 3u);
    MainThreadQueue::Drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "posted", "timer", "condition"}));
    EXPECT_EQ(MainThreadQueue::PendingCount(), 0u);
}

TEST_F(MainThreadQueueTest, ThrowingJobsAreLoggedAndTheRestStillRun) {
    MainThreadQueue::Post([] { throw std::runtime_error("job exploded"); });
    // A condition that throws takes its job with it: "dropped" never runs, and nothing stays
    // pending to throw again at the next drain.
    MainThreadQueue::PostWhen([]() -> bool { throw std::runtime_error("condition exploded"); },
                              [&] { ran.push_back("dropped"); });
    MainThreadQueue::Post([&] { ran.push_back("after"); });
    MainThreadQueue::Drain();
    EXPECT_EQ(ran, std::vector<std::string>{"after"});
    EXPECT_TRUE(log.Contains(LogType::Error, "job exploded"));
    EXPECT_TRUE(log.Contains(LogType::Error, "condition exploded"));
    EXPECT_EQ(MainThreadQueue::PendingCount(), 0u);
}

TEST_F(MainThreadQueueTest, GameTimersFireAtTheFirstDueDrainInDueOrder) {
    // Posted out of due order: the two timers due at 0.25 fire together at t = 0.3, after "early",
    // and keep their posting order.
    MainThreadQueue::PostAfterSeconds(0.25, [&] { ran.push_back("late"); });
    MainThreadQueue::PostAfterSeconds(0.1, [&] { ran.push_back("early"); });
    MainThreadQueue::PostAfterSeconds(0.25, [&] { ran.push_back("late2"); });
    Frame();  // t = 0.1
    EXPECT_EQ(ran, std::vector<std::string>{"early"});
    Frame();  // t = 0.2
    EXPECT_EQ(ran.size(), 1u);
    Frame();  // t = 0.3
    EXPECT_EQ(ran, (std::vector<std::string>{"early", "late", "late2"}));
}

TEST_F(MainThreadQueueTest, PausedGameTimeHoldsGameTimersButNotRealtimeOnes) {
    double now = 0.0;
    Time::SetRealtimeClock([&now] { return now; });
    // With a time scale of 0 game time stands still, so ten frames bring the game timer no closer,
    // while the realtime one follows now.
    Time::SetTimeScale(0.0f);
    MainThreadQueue::PostAfterSeconds(0.5, [&] { ran.push_back("game"); });
    MainThreadQueue::PostAfterSecondsRealtime(0.5, [&] { ran.push_back("real"); });
    now = 0.4;
    Frame();
    EXPECT_TRUE(ran.empty());
    now = 0.5;
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(ran, std::vector<std::string>{"real"});
}

TEST_F(MainThreadQueueTest, TimerFromAWorkerStartsFromMainThreadTime) {
    Frame(1.0f);  // t = 1
    std::thread worker([&] { MainThreadQueue::PostAfterSeconds(0.5, [&] { ran.push_back("timer"); }); });
    worker.join();
    Frame(0.25f);  // t = 1.25: registered now, due at 1.75
    // Measured from the moment of posting, at t = 1, the timer would be due here already.
    Frame(0.25f);  // t = 1.5
    EXPECT_TRUE(ran.empty());
    Frame(0.25f);  // t = 1.75
    EXPECT_EQ(ran, std::vector<std::string>{"timer"});
}

TEST_F(MainThreadQueueTest, ConditionsAreCheckedOncePerDrainInOrder) {
    int checks = 0;
    bool open = false;
    MainThreadQueue::PostWhen([&] { ++checks; return open; }, [&] { ran.push_back("a"); });
    MainThreadQueue::PostWhen([&] { return open; }, [&] { ran.push_back("b"); });
    Frame();
    Frame();
    EXPECT_EQ(checks, 2);
    EXPECT_TRUE(ran.empty());
    open = true;
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    Frame();
    // Still 3: two closed checks and the one that opened it; once its job has run the condition is
    // gone.
    EXPECT_EQ(checks, 3);
}

TEST_F(MainThreadQueueTest, DrainOffTheMainThreadRunsNothing) {
    MainThreadQueue::Post([&] { ran.push_back("job"); });
    std::thread worker([] { MainThreadQueue::Drain(); });
    worker.join();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(log.Contains(LogType::Error, "off the main thread"));
    // The refused drain left the job queued, so the main thread can still run it.
    MainThreadQueue::Drain();
    EXPECT_EQ(ran, std::vector<std::string>{"job"});
}

}  // namespace
}  // namespace engine
