/*
 * Turns a fighter test row into a behaviour-tree condition. An update takes the first member of
 * target, applies the row's liveness gate, then runs the row's Test with the bound battle and the
 * own fighter. The task inherits from the row, so settings such as a tag value or party side are
 * members of the task and Test reads them directly. The aliases at the end give each usable row
 * its condition name.
 */
#pragma once

#include <string>

#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseConditional.h"
#include "battle/tasks/BattleTask.h"
#include "battle/tasks/targeting/FighterTests.h"

namespace Project::BattleModule::BehaviourTasks {

// A condition of one fighter test (a row of FighterTests.h) on the first member of target:
// Success when it passes the row's gate and its test. An empty target (-1) passes no gate.
template <class Row>
class ConditionTask : public BattleTask<BaseConditional>, public Row {
public:
    SharedFighter target;

    bt::TaskStatus OnUpdateInherit() override {
        if (!bound()) return bt::TaskStatus::Failure;
        const int t = target.Value()->Single();
        // A gate of None leaves liveness to the row: AliveTest and DyingTest check it inside Test.
        const bool gate = Row::kGate == TestGate::LiveCharacter ? IsEntityCharacterAndAlive(t)
                          : Row::kGate == TestGate::LiveFighter ? IsEntityFighterAndAlive(t)
                                                                 : true;
        const TestContext context{ecs(), shared(), entity};
        // A closed gate skips Test, so for a gated row a dead target gives Failure whatever tags
        // it still carries.
        return gate && Row::Test(context, t) ? bt::TaskStatus::Success : bt::TaskStatus::Failure;
    }

    static void Reflect(engine::TypeBuilder<ConditionTask>& type) {
        // The row's kCondition must not be null, since a null pointer can't be appended to a
        // std::string. That rules out NoShieldTest.
        type.Name(std::string(kTaskNamespace) + Row::kCondition).template Base<BaseConditional>();
        type.Field("target", &ConditionTask::target);
        Row::ReflectFields(type);
    }
};

}  // namespace Project::BattleModule::BehaviourTasks

namespace Project::BattleModule::BehaviourTasks {

using ConditionAlive = ConditionTask<AliveTest>;
using ConditionCharacter = ConditionTask<CharacterTest>;
using ConditionCustomTag = ConditionTask<CustomTagTest>;
using ConditionDying = ConditionTask<DyingTest>;
using ConditionElf = ConditionTask<ElfTest>;
using ConditionHero = ConditionTask<HeroTest>;
using ConditionMelee = ConditionTask<MeleeTest>;
using ConditionMinion = ConditionTask<MinionTest>;
using ConditionParty = ConditionTask<PartyTest>;
using ConditionPhantom = ConditionTask<PhantomTest>;
using ConditionProjectile = ConditionTask<ProjectileTest>;
using ConditionRace = ConditionTask<RaceTest>;
using ConditionRanged = ConditionTask<RangedTest>;
using ConditionSpaceAffect = ConditionTask<SpaceAffectTest>;
using ConditionSpaceCombat = ConditionTask<SpaceCombatTest>;
using ConditionSpaceCustom = ConditionTask<SpaceCustomTest>;
using ConditionTroop = ConditionTask<TroopTest>;
using ConditionWorldBoss = ConditionTask<WorldBossTest>;

}  // namespace Project::BattleModule::BehaviourTasks
