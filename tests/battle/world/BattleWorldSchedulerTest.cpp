/*
 * Checks how BattleWorld spreads a battle over small update steps: which trees and systems run in
 * which step, and how time, physics, pauses and the end of a battle fit in. The harness records a
 * line for each event, "I" for an init, "S" for a system run and "T" with the entity for a tree
 * tick, and Take returns the lines so far and clears them. A test usually sets its actions, calls
 * Build, adds fighters, starts the battle and then compares the lines after each Steps call. The
 * clock `now` belongs to the harness, so time budgets are exact.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "BattleWorldHarness.h"
#include "platform/core/Debug.h"
#include "platform/physics2d/PhysicsWorld.h"

namespace Project::BattleModule {
namespace {

using worldtest::BattleWorldHarness;
using State = BattleWorld::State;
using Lines = std::vector<std::string>;

Lines Concat(std::initializer_list<Lines> parts) {
    Lines out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The kind is the first letter of a line, so 'S' counts system runs whatever their number.
int Count(const Lines& lines, char kind) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [kind](const std::string& l) { return l[0] == kind; }));
}

class SchedulerTest : public BattleWorldHarness {
protected:
    // Starts a battle and runs the preparation step.
    void StartAndPrepare() {
        world->StartBattle();
        Steps(1);
        // Discards the lines of the start and the preparation, so the tests that use this helper
        // begin with the first step of tick 1.
        Take();
    }
};

TEST_F(SchedulerTest, SetUpRunsEveryInitOnceInOrderBeforeTheSharedFilters) {
    // Starts as true so that the check also fails if the probe's Init never runs.
    bool filtersSeenInInit = true;
    buildSystems = [&](ecs::Systems& systems, const BattleSystemList::Settings&) {
        for (int p = 1; p <= 3; ++p) systems.Add(std::make_unique<worldtest::RecordingSystem>(p, nullptr));
        // Looks at the shared data from inside Init. The filter must still be null there, which
        // means a system cannot pick up the shared filters in its Init.
        struct Probe final : ecs::ISystem {
            bool* seen;
            explicit Probe(bool* s) : seen(s) {}
            void Init(ecs::Systems& s) override { *seen = s.GetShared<SharedData>().allCharactersFilter != nullptr; }
        };
        systems.Add(std::make_unique<Probe>(&filtersSeenInInit));
    };
    world->SetUpWithoutScene();
    EXPECT_EQ(Take(), (Lines{"I1", "I2", "I3"}));
    EXPECT_FALSE(filtersSeenInInit);
    EXPECT_NE(world->GetSharedData()->allCharactersFilter, nullptr);
    EXPECT_EQ(world->GetSharedData()->PositionCell_39_Pool, &world->GetEcsWorld()->GetPool<PositionCell_39>());
}

TEST_F(SchedulerTest, StartBattleRunsEverySystemOnceAndCannotEndTheBattle) {
    // Asks for the end of the battle from the last system once a CheckBattleResult exists.
    // StartBattle must still come out in PrepareRunning with no result; the same condition during
    // the preparation step does end the battle, as a later test shows.
    actions[112] = [this](ecs::Systems& s) {
        if (s.GetWorld().GetPool<CheckBattleResult>().GetCount() > 0) onBattleEnd(true);
    };
    Build();
    // Two values set before the start, with different fates: the cooldown reduction set for the
    // battle is kept, while the effect id counter goes back to 1.
    shared->GlobalCooldownReduction.set(Party::Player, 2.0f);
    shared->loopEffectUniqueID = 9;
    world->StartBattle();
    EXPECT_EQ(Take(), SystemRange(1, 112));
    EXPECT_EQ(world->GetBattleState(), State::PrepareRunning);
    EXPECT_EQ(ecs->GetPool<CheckBattleResult>().GetCount(), 1);
    EXPECT_EQ(shared->stageId, "");
    ASSERT_NE(shared->logger, nullptr);
    EXPECT_FALSE(shared->logger->battleResult);
    EXPECT_EQ(shared->loopEffectUniqueID, 1);
    EXPECT_EQ(shared->timeSinceStartup, 0.0f);
    EXPECT_EQ(*shared->GlobalCooldownReduction.get(Party::Player), 2.0f);
}

TEST_F(SchedulerTest, PreparationThenOneTickEveryThreeSteps) {
    Build();
    FighterView* view = nullptr;
    const int fighter = AddFighter(Party::Player, true, &view);
    world->StartBattle();
    Take();
    Steps(1);
    // Preparation: all systems, the trees enabled, all systems again; no tree tick.
    EXPECT_EQ(Take(), Concat({SystemRange(1, 112), SystemRange(1, 112)}));
    EXPECT_EQ(world->GetBattleState(), State::TickStart);
    EXPECT_FLOAT_EQ(shared->timeSinceStartup, 0.1f);
    EXPECT_TRUE(view->GetBehaviorTree()->IsBehaviorEnabled());
    EXPECT_EQ(shared->updateSeparateCount, 1);

    // Budget 0: a group of one tree ticks it and runs system 1, then system 2, then the rest.
    const std::string tree = "T" + std::to_string(fighter);
    // Each tick takes three steps. Time moves in the first one, so it reads 0.2 in tick 1 and 0.3
    // in tick 2, on top of the 0.1 from the preparation. The last step runs whatever is left, here
    // 110 systems, however small the budget.
    for (int tick = 1; tick <= 2; ++tick) {
        Steps(1);
        EXPECT_EQ(Take(), (Lines{tree, "S1"}));
        EXPECT_FLOAT_EQ(shared->timeSinceStartup, 0.1f * static_cast<float>(tick + 1));
        EXPECT_FLOAT_EQ(shared->deltaTime, 0.1f);
        Steps(1);
        EXPECT_EQ(Take(), (Lines{"S2"}));
        Steps(1);
        EXPECT_EQ(Take(), SystemRange(3, 112));
        EXPECT_EQ(world->GetBattleState(), State::TickStart);
        EXPECT_TRUE(shared->HUDNeedUpdate);
    }
}

// With no budget the first two steps tick one tree each. The third is the last of the tick and
// must finish it: the remaining 3 trees and all 112 systems.
TEST_F(SchedulerTest, BudgetZeroSpreadsAGroupOfFiveTrees) {
    Build();
    for (int i = 0; i < 5; ++i) AddFighter();
    StartAndPrepare();
    Steps(1);
    EXPECT_EQ(Take().size(), 1u);
    Steps(1);
    EXPECT_EQ(Take().size(), 1u);
    Steps(1);
    const Lines last = Take();
    EXPECT_EQ(Count(last, 'T'), 3);
    EXPECT_EQ(Count(last, 'S'), 112);
    EXPECT_EQ(world->GetBattleState(), State::TickStart);
}

TEST_F(SchedulerTest, OneStepPerTickRunsWholeTicks) {
    Build();
    AddFighter();
    AddFighter();
    world->SetUpdateSetting(0.1f, 0.033, 0.0, 1, 0.1f, 2, 5.0f);
    StartAndPrepare();
    for (int tick = 1; tick <= 3; ++tick) {
        Steps(1);
        const Lines step = Take();
        EXPECT_EQ(Count(step, 'T'), 2);
        EXPECT_EQ(Count(step, 'S'), 112);
        EXPECT_EQ(world->GetBattleState(), State::TickStart);
        EXPECT_FLOAT_EQ(shared->timeSinceStartup, 0.1f * static_cast<float>(tick + 1));
    }
    // A setting of 0 steps per tick behaves like 1, and the tick still completes within a single
    // step.
    world->SetUpdateSetting(0.1f, 0.033, 0.0, 0, 0.1f, 2, 5.0f);
    Steps(1);
    EXPECT_EQ(Count(Take(), 'S'), 112);
}

TEST_F(SchedulerTest, ExtraStepsPerFrameFitATickIntoOneFrame) {
    Build();
    AddFighter();
    // Two additional steps make three per Update. The first frame spends one on the preparation,
    // so each later frame straddles two ticks: systems 3 to 112 of the old one, then systems 1 and
    // 2 of the next, 112 in total.
    world->SetAdditionUpdate(2);
    world->StartBattle();
    world->Update();  // the preparation and the first two steps of tick 1
    Take();
    for (int frame = 0; frame < 3; ++frame) {
        world->Update();
        EXPECT_EQ(Count(Take(), 'S'), 112) << "frame " << frame;
    }
}

TEST_F(SchedulerTest, PauseInTheEcsPhaseResumesWithTheNextSystem) {
    Build();
    FighterView* view = nullptr;
    AddFighter(Party::Player, true, &view);
    StartAndPrepare();
    // Two steps run systems 1 and 2, so the pause falls between two systems of the same tick.
    Steps(2);
    Take();
    world->Pause();
    EXPECT_EQ(world->GetBattleState(), State::Pause);
    EXPECT_EQ(view->moduleSpeed, 0.0f);
    const float time = shared->timeSinceStartup;
    Steps(5);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(shared->timeSinceStartup, time);
    world->SetGameSpeed(2.0f);
    EXPECT_EQ(view->moduleSpeed, 2.0f) << "the speed reaches the views while paused";
    // A second pause must not overwrite the remembered phase with Pause, or Resume would have
    // nowhere to return to.
    world->Pause();  // not running: nothing
    world->Resume();
    EXPECT_EQ(world->GetBattleState(), State::ECSPhase);
    Steps(1);
    EXPECT_EQ(Take(), SystemRange(3, 112));
    // Resuming continues the same tick, and time was already advanced in its first step.
    EXPECT_EQ(shared->timeSinceStartup, time);
}

TEST_F(SchedulerTest, ABattleEndedByTheLastSystemGetsNoPhysicsButItsStepCounts) {
    bool end = false;
    // The flag is read when the system runs, so the test can choose the exact tick in which the
    // battle ends.
    actions[112] = [&](ecs::Systems&) {
        if (end) onBattleEnd(true);
    };
    Build();
    auto* body = world->GetPhysicsWorld()->CreateBody(physics2d::RigidbodyType2D::Kinematic);
    body->SetVelocity({1.0f, 0.0f});
    int ended = 0;
    world->onBattleEndCallback = [&] { ++ended; };
    StartAndPrepare();
    // At speed 1 a physics step of 0.1 s moves the body by 0.1. The preparation makes one such
    // step and every completed tick another.
    EXPECT_NEAR(body->position().x, 0.1f, 1e-5f);
    Steps(3);
    EXPECT_NEAR(body->position().x, 0.2f, 1e-5f);
    Steps(2);
    end = true;
    // The battle ends inside the last system, before the physics of the tick, so the body stays at
    // 0.2 and not 0.3. The step is still counted: two before it and this one make 3.
    Steps(1);
    EXPECT_EQ(world->GetBattleState(), State::None);
    EXPECT_EQ(world->GetFrameCountPerTick(), 3);
    EXPECT_NEAR(body->position().x, 0.2f, 1e-5f);
    EXPECT_TRUE(shared->logger->battleResult);
    EXPECT_EQ(ended, 1);
    Take();
    Steps(3);
    EXPECT_TRUE(Take().empty());
    world->BattleTimeUp();
    EXPECT_EQ(ended, 1) << "time-up outside a battle does nothing";
}

TEST_F(SchedulerTest, TimeUpEndsARunningBattleAsALoss) {
    Build();
    int ended = 0;
    world->onBattleEndCallback = [&] { ++ended; };
    StartAndPrepare();
    Steps(1);
    EXPECT_TRUE(world->IsInBattle());
    world->BattleTimeUp();
    EXPECT_FALSE(world->IsInBattle());
    EXPECT_FALSE(shared->logger->battleResult);
    EXPECT_EQ(ended, 1);
}

TEST_F(SchedulerTest, UpdateGroupsSplitFromTheThreshold) {
    Build();
    // Bare entities with a transform and a character tag but no view; they are enough to raise the
    // number that is compared with the threshold.
    const auto addCharacters = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const int e = ecs->NewEntity();
            shared->FighterTransformPool->Add(e);
            shared->TagCharacterPool->Add(e);
        }
    };
    addCharacters(299);
    world->SetSeparateSetting(300, 3);
    StartAndPrepare();
    Steps(3);
    EXPECT_EQ(shared->updateSeparateCount, 1);
    EXPECT_FLOAT_EQ(shared->separateDeltaTime, 0.1f);
    // The 300th character reaches the threshold. The split takes effect when the next tick starts,
    // and each group then gets the time of three ticks, 3 * 0.1 = 0.3, because its turn comes
    // every third tick.
    addCharacters(1);
    Steps(1);
    EXPECT_EQ(shared->updateSeparateCount, 3);
    EXPECT_FLOAT_EQ(shared->separateDeltaTime, 0.3f);
    EXPECT_EQ(world->GetUpdateGroups().size(), 3u);
    EXPECT_EQ(world->GetSeparateIndex(), 0);
    // Two steps finish this tick and three run the whole next one. The index is 1 and not 2
    // because it moves at the start of a tick and not at its end.
    Steps(5);
    EXPECT_EQ(world->GetSeparateIndex(), 1);
}

TEST_F(SchedulerTest, GroupsTakeTurnsAndNewFightersJoinOne) {
    Build();
    for (int i = 0; i < 6; ++i) AddFighter();
    // A threshold of 1 splits any battle with fighters into two groups. Together with one step per
    // tick, each Steps(1) shows the turn of one group.
    world->SetSeparateSetting(1, 2);
    world->SetUpdateSetting(0.1f, 0.033, 0.0, 1, 0.1f, 2, 5.0f);
    StartAndPrepare();
    ASSERT_EQ(world->GetUpdateGroups().size(), 2u);
    EXPECT_EQ(world->GetUpdateGroups()[0].size(), 3u);
    EXPECT_EQ(world->GetUpdateGroups()[1].size(), 3u);
    Steps(1);
    const Lines first = Take();
    Steps(1);
    const Lines second = Take();
    // Two ticks cover all six trees between them, three for each group.
    EXPECT_EQ(Count(first, 'T') + Count(second, 'T'), 6);
    EXPECT_FLOAT_EQ(shared->separateDeltaTime, 0.2f);
}

TEST_F(SchedulerTest, PhysicsAtHalfSpeedAndWithoutSubSteps) {
    Build();
    auto* body = world->GetPhysicsWorld()->CreateBody(physics2d::RigidbodyType2D::Kinematic);
    body->SetVelocity({1.0f, 0.0f});
    // At half speed a tick adds 0.05 s to the physics accumulator, half a physics step. The
    // preparation leaves 0.05 waiting, tick 1 fills it to 0.1 and moves the body, tick 2 only
    // saves up, and tick 3 moves it again.
    world->SetGameSpeed(0.5f);
    StartAndPrepare();
    EXPECT_NEAR(body->position().x, 0.0f, 1e-6f);
    Steps(3);
    EXPECT_NEAR(body->position().x, 0.1f, 1e-5f);
    Steps(3);
    EXPECT_NEAR(body->position().x, 0.1f, 1e-5f);
    Steps(3);
    EXPECT_NEAR(body->position().x, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(shared->deltaTime, 0.05f);

    world->SetGameSpeed(1.0f);
    // With no sub-steps allowed the body stands still for the four ticks of the next 12 steps. If
    // their 0.4 s were kept, the following tick would make two steps and reach 0.4, not 0.3.
    world->SetUpdateSetting(0.1f, 0.033, 0.0, 3, 0.1f, 0, 5.0f);
    Steps(12);
    EXPECT_NEAR(body->position().x, 0.2f, 1e-5f);
    // The accumulator drained meanwhile: one step per tick again, not a burst.
    world->SetUpdateSetting(0.1f, 0.033, 0.0, 3, 0.1f, 2, 5.0f);
    Steps(3);
    EXPECT_NEAR(body->position().x, 0.3f, 1e-5f);
    // A physics step that is not positive steps nothing and does not hang.
    world->SetUpdateSetting(0.1f, 0.033, 0.0, 3, 0.0f, 2, 5.0f);
    Steps(3);
    EXPECT_NEAR(body->position().x, 0.3f, 1e-5f);
}

TEST_F(SchedulerTest, BudgetAdaptationFigures) {
    struct Case {
        double stepCost;
        double budget;
    };
    for (const Case c : {Case{0.015, 0.0125}, {0.05, 0.03}, {0.1, 0.033}}) {
        // Each case needs a fresh world, because the budget adapts as the battle runs and would
        // carry over.
        TearDown();
        SetUp();
        // Systems 1 to 3 each use up the 0.01 s budget alone. Every step of the tick therefore
        // begins with one of them and costs the same.
        for (int p = 1; p <= 3; ++p) actions[p] = [this, c](ecs::Systems&) { now += c.stepCost; };
        Build();
        world->SetUpdateSetting(0.1f, 0.033, 0.01, 3, 0.1f, 2, 5.0f);
        world->SetUpdateAdjust(0.5f, 0.5f);
        StartAndPrepare();
        Steps(1);
        EXPECT_EQ(Take(), (Lines{"S1"}));
        Steps(1);
        EXPECT_EQ(Take(), (Lines{"S2"}));
        Steps(1);
        EXPECT_EQ(Take(), SystemRange(3, 112));
        EXPECT_NEAR(world->GetDynamicUpdateExceedTime(), c.budget, 1e-12) << c.stepCost;
    }
}

// Over budget the tree phase still spreads over the steps of a tick, a few trees past the point
// where the budget ran out at most, and every tree ticks once per tick.
TEST_F(SchedulerTest, TreePhaseStopsSoonAfterTheBudgetRunsOut) {
    // Each tree tick moves the clock by 4 ms, so the number of trees in a step follows from the
    // budget and not from the speed of the machine.
    worldtest::OnTreeTick() = [this] { now += 0.004; };
    Build();
    for (int i = 0; i < 12; ++i) AddFighter();
    world->SetUpdateSetting(0.1f, 0.033, 0.01, 3, 0.1f, 2, 5.0f);
    StartAndPrepare();
    for (int tick = 1; tick <= 2; ++tick) {
        Steps(1);
        const Lines first = Take();
        // The budget of 0.01 s runs out at the third tree of 0.004 s.
        EXPECT_GE(Count(first, 'T'), 3) << tick;
        // The upper bound leaves room for a budget that is not checked after each single tree.
        EXPECT_LE(Count(first, 'T'), 6) << tick;
        EXPECT_EQ(Count(first, 'S'), 0) << tick;
        Steps(2);
        const Lines rest = Take();
        EXPECT_EQ(Count(first, 'T') + Count(rest, 'T'), 12) << tick;
        EXPECT_EQ(Count(rest, 'S'), 112) << tick;
        EXPECT_EQ(world->GetBattleState(), State::TickStart);
    }
}

TEST_F(SchedulerTest, DefaultsKeepTheBudgetAtZero) {
    // Half a second in system 1 is a large overrun in each of the three ticks, yet the default
    // settings never let the budget grow.
    actions[1] = [this](ecs::Systems&) { now += 0.5; };
    Build();
    StartAndPrepare();
    Steps(9);
    EXPECT_EQ(world->GetDynamicUpdateExceedTime(), 0.0);
}

TEST_F(SchedulerTest, RemovingTheNextTreeMidPhaseMovesTheWalkOn) {
    Build();
    for (int i = 0; i < 3; ++i) AddFighter();
    StartAndPrepare();
    Steps(1);
    const Lines first = Take();
    ASSERT_EQ(first.size(), 1u);
    // A reference to the live group, so its size after the recycling can be read without asking
    // for the groups again.
    const auto& group = world->GetUpdateGroups()[0];
    ASSERT_EQ(group.size(), 3u);
    // The first tree has ticked, so the walk is waiting at the second. Recycling exactly that one
    // must move the saved position to the third; keeping it would leave the walk on a removed
    // element.
    FighterView* next = std::next(group.begin())->get();
    FighterView* last = std::prev(group.end())->get();
    pool->Recycle(next, false);
    EXPECT_EQ(group.size(), 2u);
    // The last tree ticks, and since no other is left, system 1 follows in the same step, as it
    // does after the final tree of a group.
    Steps(1);
    EXPECT_EQ(Take(), (Lines{"T" + std::to_string(last->fighterEntity()), "S1"}));
}

TEST_F(SchedulerTest, AFailingSystemIsSkippedAndReportedOnce) {
    actions[5] = [](ecs::Systems&) { throw std::runtime_error("boom"); };
    Build();
    // Created before the start because system 5 already throws there. It runs once at the start,
    // twice in the preparation and once in each of three ticks: six failures and a single report.
    engine::LogCapture log;
    world->SetUpdateSetting(0.1f, 0.033, 0.0, 1, 0.1f, 2, 5.0f);
    StartAndPrepare();
    Steps(3);
    const Lines steps = Take();
    // All 112 systems appear in each tick, so the failing one is called again every time and the
    // systems after it still run.
    EXPECT_EQ(Count(steps, 'S'), 3 * 112);
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_EQ(world->GetBattleState(), State::TickStart);
}

TEST_F(SchedulerTest, ABattleEndedInThePreparationStaysEnded) {
    actions[112] = [this](ecs::Systems& s) {
        if (s.GetWorld().GetPool<CheckBattleResult>().GetCount() > 0) onBattleEnd(false);
    };
    Build();
    FighterView* view = nullptr;
    AddFighter(Party::Player, true, &view);
    world->StartBattle();
    Take();
    Steps(1);
    // One pass and not two: ending the battle in the first pass cancels the enabling of the trees
    // and the second pass.
    EXPECT_EQ(Take(), SystemRange(1, 112));
    EXPECT_EQ(world->GetBattleState(), State::None);
    EXPECT_FALSE(view->GetBehaviorTree()->IsBehaviorEnabled());
    Steps(3);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SchedulerTest, ClearFightersMidBattleKeepsTheState) {
    Build();
    AddFighter();
    AddFighter();
    StartAndPrepare();
    // One of the two trees has ticked, so the clearing happens while the walk still has a tree
    // ahead of it.
    Steps(1);
    Take();
    world->ClearFighters();
    EXPECT_EQ(world->GetBattleState(), State::BehaviorTreePhase);
    EXPECT_EQ(ecs->GetAliveEntitiesCount(), 0);
    EXPECT_TRUE(pool->UsingFighters().empty());
    // With the groups emptied the tree phase has nothing left to do, and the same step goes
    // straight on to system 1.
    Steps(1);
    EXPECT_EQ(Take(), (Lines{"S1"}));
}

// Build is left out on purpose. Starting and clearing need the set-up and throw, while a step is
// harmless because state None returns before using it.
TEST_F(SchedulerTest, OperationsBeforeSetUpAreRefused) {
    EXPECT_THROW(world->StartBattle(), std::logic_error);
    EXPECT_THROW(world->ClearFighters(), std::logic_error);
    world->UpdateOnce();  // state None: nothing
    EXPECT_EQ(world->GetBattleState(), State::None);
}

}  // namespace
}  // namespace Project::BattleModule
