#include "platform/core/Task.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/ThreadPool.h"
#include "platform/core/Time.h"
#include "support/FrameLoopTest.h"

namespace engine {
namespace {

class TaskTest : public testsupport::FrameLoopTest {
protected:
    void TearDown() override {
        EXPECT_EQ(MainThreadQueue::PendingCount(), 0u) << "a test left a task suspended";
        FrameLoopTest::TearDown();
    }
};

// Counts live instances, to see coroutine frames destroyed exactly once.
struct Tracker {
    static inline int live = 0;
    Tracker() { ++live; }
    Tracker(const Tracker&) { ++live; }
    ~Tracker() { --live; }
};

Task<int> StepThenValue(int* progress, Tracker) {
    *progress = 1;
    co_await NextFrame{};
    *progress = 2;
    co_return 42;
}

Task<int> Immediate(int value) { co_return value; }

Task<void> FailAfterFrames(int frames, std::string message) {
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    throw std::runtime_error(message);
}

Task<std::string> CatchFailure() {
    try {
        co_await FailAfterFrames(1, "bad load");
    } catch (const std::runtime_error& e) {
        co_return std::string("caught ") + e.what();
    }
    co_return "nothing thrown";
}

Task<int> AddAwaited() {
    Task<int> ready = Immediate(5);
    const int a = co_await ready;  // already complete: no suspension
    int progress = 0;
    const int b = co_await StepThenValue(&progress, Tracker{});
    co_return a + b;
}

TEST_F(TaskTest, StartsEagerlyAndRunsToTheFirstSuspension) {
    int progress = 0;
    Task<int> task = StepThenValue(&progress, Tracker{});
    EXPECT_EQ(progress, 1);
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_THROW(task.Result(), std::logic_error);
    Frame();
    EXPECT_EQ(progress, 2);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 42);
    EXPECT_FALSE(Task<int>().Valid());
}

TEST_F(TaskTest, AwaitingPassesResultsAndExceptions) {
    Task<int> sum = AddAwaited();
    Task<std::string> caught = CatchFailure();
    Task<void> failed = FailAfterFrames(0, "direct");
    ASSERT_TRUE(RunUntilComplete(sum));
    ASSERT_TRUE(RunUntilComplete(caught));
    EXPECT_EQ(sum.Result(), 47);
    EXPECT_EQ(caught.Result(), "caught bad load");
    ASSERT_TRUE(failed.IsFaulted());
    EXPECT_THROW(failed.Result(), std::runtime_error);
    EXPECT_EQ(log.Count(LogType::Error), 0u);  // every failure was observed
}

Task<int> AwaitShared(Task<int>* shared) { co_return co_await *shared; }

TEST_F(TaskTest, ASecondAwaiterOfAPendingTaskIsRefused) {
    int progress = 0;
    Task<int> shared = StepThenValue(&progress, Tracker{});
    Task<int> first = AwaitShared(&shared);
    Task<int> second = AwaitShared(&shared);
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_THROW(second.Result(), std::logic_error);
    ASSERT_TRUE(RunUntilComplete(first));
    EXPECT_EQ(first.Result(), 42);
}

Task<std::unique_ptr<int>> MakeBox(int value) {
    co_await NextFrame{};
    co_return std::make_unique<int>(value);
}

Task<int> Unbox() {
    std::unique_ptr<int> box = co_await MakeBox(9);
    co_return *box;
}

TEST_F(TaskTest, MoveOnlyResultsMoveOutOfTemporaries) {
    Task<int> task = Unbox();
    ASSERT_TRUE(RunUntilComplete(task));
    EXPECT_EQ(task.Result(), 9);
    Task<std::unique_ptr<int>> box = MakeBox(3);
    ASSERT_TRUE(RunUntilComplete(box));
    EXPECT_EQ(*std::move(box).Result(), 3);
}

TEST_F(TaskTest, FramesAreDestroyedOnceWhicheverSideLetsGoLast) {
    int progress = 0;
    {
        StepThenValue(&progress, Tracker{});  // dropped while suspended: fire and forget
        Task<int> kept = StepThenValue(&progress, Tracker{});
        Task<int> moved = std::move(kept);
        EXPECT_EQ(Tracker::live, 2);
        Frame();
        EXPECT_EQ(Tracker::live, 1);  // the forgotten one finished and freed itself
    }
    EXPECT_EQ(Tracker::live, 0);
}

Task<bool> WaitLong(int* resumed, Tracker) {
    co_await WaitForSecondsRealtime(1000.0);
    ++*resumed;
    co_return true;
}

Task<void> AwaitLongWait(int* resumed, Tracker) {
    (void)co_await WaitLong(resumed, Tracker{});
    ++*resumed;
}

Task<void> WaitForEach(int* resumed, Tracker) {
    co_await WaitForSeconds(0.5f);
    co_await WaitUntil([] { return false; });
    ++*resumed;
}

TEST_F(TaskTest, ClearingTheQueueEndsTasksWaitingInIt) {
    int resumed = 0;
    // Nobody holds these: each one's frames, and those of the task awaiting it, end.
    AwaitLongWait(&resumed, Tracker{});
    WaitForEach(&resumed, Tracker{});
    EXPECT_EQ(Tracker::live, 4);  // one a frame, and the argument awaiting WaitLong keeps alive
    MainThreadQueue::Clear();
    EXPECT_EQ(Tracker::live, 0);
    EXPECT_EQ(resumed, 0);

    // A task still held keeps its frame, never completed, until it is dropped.
    {
        Task<void> held = AwaitLongWait(&resumed, Tracker{});
        MainThreadQueue::Clear();
        EXPECT_EQ(Tracker::live, 3);
        EXPECT_FALSE(held.IsCompleted());
    }
    EXPECT_EQ(Tracker::live, 0);
    EXPECT_EQ(resumed, 0);

    // Whichever wait a task is at, clearing the queue ends it.
    int progress = 0;
    StepThenValue(&progress, Tracker{});  // the next frame
    WaitForEach(&resumed, Tracker{});
    for (int i = 0; i < 10; ++i) Frame(0.1f);  // past its game-time wait, now at its condition
    EXPECT_EQ(progress, 2);
    EXPECT_EQ(Tracker::live, 1);
    MainThreadQueue::Clear();
    EXPECT_EQ(Tracker::live, 0);
    StepThenValue(&progress, Tracker{});
    EXPECT_EQ(Tracker::live, 1);
    MainThreadQueue::Clear();
    EXPECT_EQ(Tracker::live, 0);
    EXPECT_EQ(resumed, 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TaskTest, OnlyUnobservedFailuresAreLoggedAsUnhandled) {
    FailAfterFrames(1, "nobody listens");
    {
        Task<void> dropped = FailAfterFrames(0, "dropped unread");
    }
    Task<void> read = FailAfterFrames(0, "read");
    EXPECT_THROW(read.Result(), std::runtime_error);
    Frame();
    EXPECT_TRUE(log.Contains(LogType::Error, "Unhandled error in task: nobody listens"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Unhandled error in task: dropped unread"));
    EXPECT_FALSE(log.Contains("Unhandled error in task: read"));
    EXPECT_EQ(log.Count(LogType::Error), 2u);
}

Task<double> ResumeTimeAfter(float seconds) {
    co_await WaitForSeconds(seconds);
    co_return Time::time();
}

Task<void> WaitRealtime(double seconds) { co_await WaitForSecondsRealtime(seconds); }

TEST_F(TaskTest, WaitForSecondsFollowsGameTimeAndRealtimeIgnoresTheScale) {
    Task<double> resumedAt = ResumeTimeAfter(0.35f);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(resumedAt.IsCompleted());
    Frame();
    ASSERT_TRUE(resumedAt.IsCompleted());
    EXPECT_NEAR(resumedAt.Result(), 0.4, 1e-6);

    double now = 0.0;
    Time::SetRealtimeClock([&now] { return now; });
    Time::SetTimeScale(0.0f);
    Task<double> paused = ResumeTimeAfter(0.1f);
    Task<void> real = WaitRealtime(1.0);
    now = 1.0;
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(real.IsCompleted());
    EXPECT_FALSE(paused.IsCompleted());
    Time::SetTimeScale(1.0f);
    Frame();
    EXPECT_TRUE(paused.IsCompleted());
}

Task<void> Frames(int count, int* done) {
    for (int i = 0; i < count; ++i) co_await NextFrame{};
    ++*done;
}

Task<void> WaitFlag(const bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
}

Task<void> WaitThrowing() {
    co_await WaitUntil([]() -> bool { throw std::runtime_error("condition failed"); });
}

TEST_F(TaskTest, NextFrameAndWaitUntilResumeFromLaterDrains) {
    int done = 0;
    Task<void> three = Frames(3, &done);
    Frame();
    Frame();
    EXPECT_EQ(done, 0);
    Frame();
    EXPECT_EQ(done, 1);

    bool flag = true;
    EXPECT_TRUE(WaitFlag(&flag).IsCompleted());  // already true: no wait
    flag = false;
    Task<void> waiting = WaitFlag(&flag);
    Frame();
    EXPECT_FALSE(waiting.IsCompleted());
    flag = true;
    Frame();
    EXPECT_TRUE(waiting.IsCompleted());

    Task<void> throwing = WaitThrowing();
    ASSERT_TRUE(throwing.IsCompleted());
    EXPECT_THROW(throwing.Result(), std::runtime_error);
}

struct Threads {
    std::thread::id start, worker, back;
    bool onWorker = false;
    bool inlineOnMain = false;
};

Task<void> HopThreads(Threads* seen) {
    seen->start = std::this_thread::get_id();
    co_await SwitchToThreadPool{};
    seen->worker = std::this_thread::get_id();
    seen->onWorker = ThreadPool::IsWorkerThread();
    co_await SwitchToMainThread{};
    seen->back = std::this_thread::get_id();
}

Task<int> ComputeOnWorker(int value) {
    co_await SwitchToThreadPool{};
    co_return value * 2;
}

Task<int> AwaitWorkerResult(std::thread::id* resumedOn) {
    const int doubled = co_await ComputeOnWorker(21);
    *resumedOn = std::this_thread::get_id();
    co_return doubled;
}

Task<void> StayOnMain(bool* ranInline) {
    co_await SwitchToMainThread{};
    *ranInline = true;
}

TEST_F(TaskTest, ThreadSwitchesAndContinuationsComeBackToTheMainThread) {
    Threads seen;
    Task<void> hop = HopThreads(&seen);
    ASSERT_TRUE(RunUntilComplete(hop));
    EXPECT_EQ(seen.start, std::this_thread::get_id());
    EXPECT_NE(seen.worker, std::this_thread::get_id());
    EXPECT_TRUE(seen.onWorker);
    EXPECT_EQ(seen.back, std::this_thread::get_id());

    std::thread::id resumedOn;
    Task<int> result = AwaitWorkerResult(&resumedOn);
    ASSERT_TRUE(RunUntilComplete(result));
    EXPECT_EQ(result.Result(), 42);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());

    bool ranInline = false;
    EXPECT_TRUE(StayOnMain(&ranInline).IsCompleted());
    EXPECT_TRUE(ranInline);
}

TEST_F(TaskTest, WhenAllWaitsForEveryTaskAndRethrowsTheFirstFailure) {
    int done = 0;
    std::vector<Task<void>> tasks;
    tasks.push_back(Frames(1, &done));
    tasks.push_back(FailAfterFrames(3, "first"));
    tasks.push_back(FailAfterFrames(1, "second"));
    tasks.push_back(Frames(4, &done));
    Task<void> all = WhenAll(std::move(tasks));
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(all.IsCompleted());
    Frame();
    ASSERT_TRUE(all.IsCompleted());
    EXPECT_EQ(done, 2);
    try {
        all.Result();
        ADD_FAILURE() << "expected the first failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_TRUE(WhenAll({}).IsCompleted());
}

TEST_F(TaskTest, RunUntilCompleteGivesUpAfterItsTimeout) {
    bool flag = false;
    Task<void> waiting = WaitFlag(&flag);
    EXPECT_FALSE(RunUntilComplete(waiting, 0.1f, 0.05));
    flag = true;
    EXPECT_TRUE(RunUntilComplete(waiting));
}

}  // namespace
}  // namespace engine
