#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/Executor.h"

namespace Project {
namespace {

// Records every call of the steps it makes and of the completion callback.
class ExecutorTest : public ::testing::Test {
protected:
    Executor::Action Step(std::string name) {
        return [this, name](int32_t key) { calls.push_back(name + ":" + std::to_string(key)); };
    }
    // A step that reports its own completion inside its call.
    Executor::Action SyncStep(Executor& owner, std::string name) {
        return [this, &owner, name](int32_t key) {
            calls.push_back(name + ":" + std::to_string(key));
            owner.Complete(key);
        };
    }
    Executor::Callback Done(std::string name = "done") {
        return [this, name] { calls.push_back(name); };
    }
    using Calls = std::vector<std::string>;

    Executor executor;
    Calls calls;
};

TEST_F(ExecutorTest, AppendedStepsRunOneAfterAnother) {
    executor.AppendAction(Step("A"));
    executor.AppendAction(Step("B"));
    executor.Run(Done());
    EXPECT_EQ(calls, (Calls{"A:0"}));
    EXPECT_TRUE(executor.isRunning());
    executor.Complete(0);
    EXPECT_EQ(calls, (Calls{"A:0", "B:0"}));
    executor.Complete(0);
    EXPECT_EQ(calls, (Calls{"A:0", "B:0", "done"}));
    EXPECT_FALSE(executor.isRunning());
}

TEST_F(ExecutorTest, RunOnAnEmptyExecutorCompletesAtOnce) {
    executor.Run(Done());
    EXPECT_EQ(calls, (Calls{"done"}));
    executor.Run();  // no callback: nothing to call
    EXPECT_EQ(calls, (Calls{"done"}));
}

TEST_F(ExecutorTest, JoinedStepsRunSideBySideAndTheGroupWaitsForAll) {
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "completed in reverse" : "completed in order");
        Executor e;
        calls.clear();
        e.JoinAction(Step("A"));
        e.JoinAction(Step("B"));
        e.AppendAction(Step("C"));
        e.Run(Done());
        EXPECT_EQ(calls, (Calls{"A:0", "B:1"}));
        e.Complete(reverse ? 1 : 0);
        EXPECT_EQ(calls.size(), 2u);
        e.Complete(reverse ? 0 : 1);
        EXPECT_EQ(calls, (Calls{"A:0", "B:1", "C:0"}));
        e.Complete(0);
        EXPECT_EQ(calls.back(), "done");
    }
}

TEST_F(ExecutorTest, JoinLooksAtTheHeadNotTheTail) {
    // After an append, a join forms a group of its own behind it.
    executor.AppendAction(Step("A"));
    executor.JoinAction(Step("B"));
    executor.Run(Done());
    EXPECT_EQ(calls, (Calls{"A:0"}));
    executor.Complete(0);
    EXPECT_EQ(calls, (Calls{"A:0", "B:0"}));

    // A join while the head is a group joins that group, even past later items.
    Executor headGroup;
    calls.clear();
    headGroup.JoinAction(Step("A"));
    headGroup.AppendAction(Step("B"));
    headGroup.JoinAction(Step("C"));
    headGroup.Run(Done());
    EXPECT_EQ(calls, (Calls{"A:0", "C:1"}));
    headGroup.Complete(1);
    headGroup.Complete(0);
    EXPECT_EQ(calls, (Calls{"A:0", "C:1", "B:0"}));
}

TEST_F(ExecutorTest, NestedExecutorInAGroupSetsItsFlagWhenItsQueueRunsEmpty) {
    auto nested = std::make_shared<Executor>();
    nested->AppendAction(Step("n1"));
    nested->AppendAction(Step("n2"));
    executor.JoinAction(Step("A"));
    executor.JoinAction(Step("B"));
    executor.JoinExecutor(nested);
    executor.AppendAction(Step("after"));
    executor.Run(Done());
    EXPECT_EQ(calls, (Calls{"A:0", "B:1", "n1:0"}));
    executor.Complete(0);
    executor.Complete(1);
    nested->Complete(0);
    EXPECT_EQ(calls, (Calls{"A:0", "B:1", "n1:0", "n2:0"}));
    nested->Complete(0);  // flag 2 set: the group is done
    EXPECT_EQ(calls, (Calls{"A:0", "B:1", "n1:0", "n2:0", "after:0"}));
    executor.Complete(0);
    EXPECT_EQ(calls.back(), "done");
}

TEST_F(ExecutorTest, NestedExecutorReportsToItsParentInsteadOfItsOwnCallback) {
    auto nested = std::make_shared<Executor>();
    nested->AppendAction(SyncStep(*nested, "n"));
    nested->Run(Done("nested done"));
    calls.clear();

    nested->AppendAction(SyncStep(*nested, "n"));
    executor.AppendExecutor(nested);
    executor.AppendAction(Step("after"));
    executor.Run(Done());
    EXPECT_EQ(calls, (Calls{"n:0", "after:0"}));
}

TEST_F(ExecutorTest, StepsCompletingInsideTheirCallRunThroughAndCanRunAgain) {
    executor.AppendAction(SyncStep(executor, "A"));
    executor.JoinAction(SyncStep(executor, "B"));
    executor.JoinAction(SyncStep(executor, "C"));  // the head is A: a group of its own again
    executor.Run(Done());
    EXPECT_EQ(calls, (Calls{"A:0", "B:0", "C:0", "done"}));
    EXPECT_FALSE(executor.isRunning());

    executor.AppendAction(Step("D"));
    executor.Run(Done());
    EXPECT_EQ(calls.back(), "D:0");

    // A head group whose members all finish inside their calls.
    Executor group;
    calls.clear();
    group.JoinAction(SyncStep(group, "E"));
    group.JoinAction(SyncStep(group, "F"));
    group.AppendAction(SyncStep(group, "G"));
    group.Run(Done());
    EXPECT_EQ(calls, (Calls{"E:0", "F:1", "G:0", "done"}));
    EXPECT_FALSE(group.isRunning());
}

TEST_F(ExecutorTest, RunFromInsideAStepDoesNotStartItAgain) {
    executor.AppendAction([this](int32_t key) {
        calls.push_back("A:" + std::to_string(key));
        executor.Run(Done("replaced"));
    });
    executor.Run(Done());
    EXPECT_EQ(calls, (Calls{"A:0"}));
    executor.Complete(0);
    EXPECT_EQ(calls, (Calls{"A:0", "replaced"}));
}

TEST_F(ExecutorTest, AFailingStepReachesTheCallerAndTheExecutorStaysAtIt) {
    int attempts = 0;
    executor.AppendAction(Step("A"));
    executor.AppendAction([&](int32_t) {
        if (++attempts == 1) throw std::runtime_error("step failed");
        calls.push_back("B");
    });
    executor.Run(Done());
    EXPECT_THROW(executor.Complete(0), std::runtime_error);
    EXPECT_FALSE(executor.isRunning());
    EXPECT_EQ(executor.queueCount(), 1u);

    executor.Run(Done());  // the failed item starts again
    EXPECT_EQ(calls, (Calls{"A:0", "B"}));
    executor.Complete(0);
    EXPECT_EQ(calls.back(), "done");
}

TEST_F(ExecutorTest, AFailingGroupMemberLeavesTheGroupAtTheHead) {
    executor.JoinAction(Step("A"));
    executor.JoinAction([](int32_t) { throw std::runtime_error("member failed"); });
    EXPECT_THROW(executor.Run(Done()), std::runtime_error);
    EXPECT_FALSE(executor.isRunning());
    EXPECT_EQ(executor.queueCount(), 1u);
    EXPECT_EQ(calls, (Calls{"A:0"}));
}

TEST_F(ExecutorTest, AFailureAfterTheItemMovedOnLeavesTheNextItemRunning) {
    executor.AppendAction([this](int32_t key) {
        executor.Complete(key);
        throw std::runtime_error("late failure");
    });
    executor.AppendAction(Step("B"));
    EXPECT_THROW(executor.Run(Done()), std::runtime_error);
    EXPECT_EQ(calls, (Calls{"B:0"}));
    EXPECT_TRUE(executor.isRunning());
}

TEST_F(ExecutorTest, BadKeysAndUnstartedGroupsAreErrors) {
    executor.JoinAction(Step("A"));
    EXPECT_THROW(executor.Complete(0), std::out_of_range);  // the group was never started
    executor.Run(Done());
    EXPECT_THROW(executor.Complete(1), std::out_of_range);
    EXPECT_THROW(executor.Complete(-1), std::out_of_range);
    executor.Complete(0);
    EXPECT_EQ(calls, (Calls{"A:0", "done"}));

    Executor empty;
    empty.Complete(3);  // nothing queued: nothing happens
    EXPECT_FALSE(empty.isRunning());
}

TEST_F(ExecutorTest, CompleteWhileNothingRunsDropsASingleHeadItem) {
    executor.AppendAction(Step("A"));
    executor.AppendAction(Step("B"));
    executor.Complete(0);
    EXPECT_EQ(calls, (Calls{"B:0"}));
    EXPECT_TRUE(executor.isRunning());
}

TEST_F(ExecutorTest, AMemberJoiningARunningGroupStartsAtOnceAndIsWaitedFor) {
    executor.JoinAction(Step("A"));
    executor.AppendAction(Step("B"));
    executor.Run(Done());
    executor.JoinAction(Step("late"));
    EXPECT_EQ(calls, (Calls{"A:0", "late:1"}));
    executor.Complete(0);
    EXPECT_EQ(calls.size(), 2u);
    executor.Complete(1);
    EXPECT_EQ(calls.back(), "B:0");
}

TEST_F(ExecutorTest, EmptyStepsNullAndSelfExecutorsAreRejected) {
    EXPECT_THROW(executor.AppendAction({}), std::invalid_argument);
    EXPECT_THROW(executor.JoinAction({}), std::invalid_argument);
    EXPECT_THROW(executor.AppendExecutor(nullptr), std::invalid_argument);
    auto self = std::make_shared<Executor>();
    EXPECT_THROW(self->JoinExecutor(self), std::invalid_argument);
    EXPECT_EQ(executor.queueCount(), 0u);
    EXPECT_EQ(self->queueCount(), 0u);
}

TEST_F(ExecutorTest, ANestedExecutorOutlivingItsParentCompletesQuietly) {
    auto nested = std::make_shared<Executor>();
    nested->AppendAction(Step("n"));
    {
        Executor parent;
        parent.AppendExecutor(nested);
        parent.Run(Done());
    }
    nested->Complete(0);  // the parent is gone: nobody to report to
    EXPECT_EQ(calls, (Calls{"n:0"}));
}

}  // namespace
}  // namespace Project
