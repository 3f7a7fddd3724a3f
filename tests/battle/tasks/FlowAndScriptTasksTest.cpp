/*
 * Drives flow tasks and two attack search tasks by moving a shared battle clock by hand and
 * ticking trees against it. No motion system runs here, so components such as SwitchOnceMotion
 * stay on the fighter until the test deletes them, which makes them a record of what a task did.
 * The timing tests advance the clock before each counted tick, while the searches depend on
 * positions and leave the clock alone.
 */
#include "TaskFixture.h"

#include "battle/tasks/flow/FlowTasks.h"

namespace tasktest {
namespace {

class FlowAndScriptTasksTest : public TaskFixture {
protected:
    // Ticks the battle clock by one step and the tree once; answers the tree's status.
    bt::TaskStatus Step(bt::BehaviorTree* tree) {
        // The clock moves first, so the tree sees the new time in its tick. A step is 0.1 s with
        // the fixture's settings.
        shared().timeSinceStartup += shared().deltaTime;
        tree->Tick();
        return Result(tree);
    }
};

TEST_F(FlowAndScriptTasksTest, CooldownRunsTheChildAfterTheStartCooldownAndAfterEachSuccess) {
    const int self = Standing(Party::Player, 0, 0);
    // The repeater starts the cooldown again after each success, which lets one tree show both the
    // start cooldown and the later ones.
    auto* tree = Tree(self, R"({"type": "bt.Repeater", "children": [{"type": "Project.BattleModule.BehaviourTasks.ExecuteCooldown",
        "fields": {"cdTime": {"value": 1}, "elapsedTime": {"name": "e"}}, "children": [)" + Task("SwitchMotionToAttack") + "]}]}",
                      R"([{"name": "e", "kind": "SharedFloat"}])");
    auto* cooldown = tree->FindTask<ExecuteCooldown>();
    ASSERT_NE(cooldown, nullptr);
    int runs = 0;
    float firstRun = -1.0f;
    // 45 steps are about 4.5 s, enough for the runs near 2, 3 and 4 s and too short for one at 5
    // s.
    for (int i = 0; i < 45; ++i) {
        Step(tree);
        if (ecs().GetPool<SwitchOnceMotion>().Has(self)) {
            if (firstRun < 0) firstRun = shared().timeSinceStartup;
            ++runs;
            // Deleting the component is what makes the next run countable; left in place, it would
            // count as a run in each later step.
            ecs().GetPool<SwitchOnceMotion>().Del(self);
        }
    }
    // The tolerance is a little over one step, as a run can start only on a tick.
    EXPECT_NEAR(firstRun, 2.0f, 0.11f) << "the start cooldown is 2 s";
    EXPECT_EQ(runs, 3) << "then once a second";  // 2.0, 3.0, 4.0 (to float steps)
    EXPECT_GE(tree->GetVariable<bt::FloatKind>("e")->Value(), 0.0f);
}

TEST_F(FlowAndScriptTasksTest, WaitsAndTimerFollowTheBattleClock) {
    const int self = Standing(Party::Player, 0, 0);
    auto* wait = Tree(self, Task("ExecuteWait", R"({"waitTime": {"value": 0.3}, "elapsedTime": {"name": "e"}})"),
                      R"([{"name": "e", "kind": "SharedFloat"}])");
    EXPECT_EQ(Step(wait), bt::TaskStatus::Running);
    EXPECT_EQ(Step(wait), bt::TaskStatus::Running);
    // The first step starts the wait at 0, so the second reads 0.1. The third reaches 0.2 and the
    // fourth 0.3, which ends it.
    EXPECT_NEAR(wait->GetVariable<bt::FloatKind>("e")->Value(), 0.1f, 1e-5f);
    Step(wait);
    EXPECT_EQ(Step(wait), bt::TaskStatus::Success);

    auto* zero = Tree(self, Task("ExecuteWait", R"({"waitTime": {"value": 0}})"));
    EXPECT_EQ(Step(zero), bt::TaskStatus::Success);

    // Without conditions there is nothing left to fail, so the all-of form succeeds at once.
    auto* allOf = Tree(self, Task("WhileConditions"));
    EXPECT_EQ(Step(allOf), bt::TaskStatus::Success);
    // A null target is not alive, so the any-of form has no condition that holds and keeps
    // running.
    auto* anyOf = Tree(self, Task("WhileConditions", R"({"OR": true, "ConditionalTasks": [)" +
                                                        Task("ConditionAlive", R"({"target": null})") + "]}"));
    EXPECT_EQ(Step(anyOf), bt::TaskStatus::Running) << "no condition holds";

    shared().updateSeparateCount = 2;
    // The timer counts in this separate step: two counted updates make 0.4, where the clock itself
    // moves by 0.2.
    shared().separateDeltaTime = 0.2f;
    auto* timer = Tree(self, Task("Timer", R"({"timerVariable": {"name": "s"}})"), R"([{"name": "s", "kind": "SharedFloat"}])");
    timer->Tick();
    EXPECT_FLOAT_EQ(timer->GetVariable<bt::FloatKind>("s")->Value(), 0.0f) << "nothing in the tick of its set-up";
    Step(timer);
    // The clock has not moved since the step above, so this call must not count; if it did, the
    // total would be 0.6.
    timer->FindTask<Timer>()->OnUpdate();  // a second update in the same tick adds nothing
    Step(timer);
    EXPECT_NEAR(timer->GetVariable<bt::FloatKind>("s")->Value(), 0.4f, 1e-5f);
}

TEST_F(FlowAndScriptTasksTest, MeleeSearchTracesUntilInRangeThenStrikes) {
    const int self = Standing(Party::Player, 0, -10);
    const int enemy = Standing(Party::Enemy, 0, 10);
    const char* vars = R"([{"name": "trace", "kind": "SharedFighter"}, {"name": "attack", "kind": "SharedFighter"}])";
    auto* tree = Tree(self, Task("Melee_01_Search", R"({"traceTarget": {"name": "trace"}, "attackTarget": {"name": "attack"},
        "atkDistance": {"value": 1}})"), vars);
    // The fighters are 20 apart with a reach of 1, so the task sets a trace and no strike, and
    // still succeeds.
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Success);
    EXPECT_EQ(Target(tree, "trace").Single(), enemy);
    ASSERT_TRUE(ecs().GetPool<TracingFighter>().Has(self));
    EXPECT_EQ(Get<TracingFighter>(self).fighter, enemy);
    EXPECT_FALSE(ecs().GetPool<SwitchOnceMotion>().Has(self));
    ecs().GetPool<TracingFighter>().Del(self);

    // The distance is now 0.5, inside the reach of 1.
    MoveTo(self, 0, 9.5f);
    tree->Tick();
    EXPECT_EQ(Get<SwitchOnceMotion>(self).motion, CharacterMotion::Attack);
    EXPECT_EQ(Target(tree, "attack").Single(), enemy);
    // A pending strike is no idle: no second strike until the motion ends.
    tree->Tick();
    EXPECT_EQ(Result(tree), bt::TaskStatus::Failure);

    // Marks keep the fighter from acting.
    ecs().GetPool<SwitchOnceMotion>().Del(self);
    // The leftover strike is deleted first, so the mark alone can cause the failure. The mask 258
    // is 256 + 2 and shares the bit 2 with the mark.
    shared().BuffMarkPool->Add(self).markMask = 2;
    auto* disabled = Tree(self, Task("Melee_01_Search", R"({"traceTarget": {"name": "trace"}, "atkDistance": {"value": 1},
        "abnormalMarkValue": 258})"), vars);
    disabled->Tick();
    EXPECT_EQ(Result(disabled), bt::TaskStatus::Failure);
}

TEST_F(FlowAndScriptTasksTest, RangedSearchPicksARandomOpponentAndSwitchesToTheSkillAtTheThreshold) {
    const int self = Standing(Party::Player, 0, -10);
    // Either enemy may be picked, so the test takes the chosen one from the tree and checks the
    // rest against it.
    const int a = Standing(Party::Enemy, 0, 10), b = Standing(Party::Enemy, 5, 20);
    auto* tree = Tree(self, Task("Range_02_Search", R"({"attackTarget": {"name": "attack"}, "attackTargetPosition": {"name": "p"},
        "attackCount": {"name": "count"}, "triggerNumber": {"value": 2}})"),
                      R"([{"name": "attack", "kind": "SharedFighter"}, {"name": "p", "kind": "SharedVector3"},
                          {"name": "count", "kind": "SharedFloat", "value": 2}])");
    // The count starts at 2 and the trigger is 2, so reaching the number is enough. The skill
    // replaces the normal attack and the count goes back to 0.
    tree->Tick();
    const int t = Target(tree, "attack").Single();
    EXPECT_TRUE(t == a || t == b);
    EXPECT_EQ(Get<SwitchOnceMotion>(self).motion, CharacterMotion::Skill_02);
    EXPECT_FLOAT_EQ(tree->GetVariable<bt::FloatKind>("count")->Value(), 0.0f);
    // The stored position has to belong to the opponent picked in the same tick.
    EXPECT_EQ(tree->GetVariable<bt::Vector3Kind>("p")->Value(), Position(t));
}

}  // namespace
}  // namespace tasktest
