/*
 * Narrows a list of fighters held in a behaviour tree variable, with the test supplied by a row
 * type. Each alias at the end joins the one template to a row, which brings the test, the task
 * name, the name of its reverse flag and its own fields. An update builds one context for the
 * running fighter and puts the members through the row's test, changing the list in place, so a
 * later task that reads the same variable sees the shortened list.
 */
#pragma once

#include <string>

#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "battle/tasks/targeting/FighterTests.h"
#include "platform/behavior/SharedVariables.h"

namespace Project::BattleModule::BehaviourTasks {

// A filter of one fighter test (a row of FighterTests.h): removes, in place order, every member
// of target whose test result differs from the reverse flag (the flag false removes the
// passing members, true keeps only them). Success always.
template <class Row>
class FilterTask : public BattleTask<BaseAction>, public Row {
public:
    SharedFighter target;
    // Counts only for rows that name a reverse flag; for the others its value is ignored and
    // passing members are removed.
    bt::SharedBool reverseFilter;

    bt::TaskStatus OnUpdateInherit() override {
        if (!bound()) return bt::TaskStatus::Success;
        const bool reverse = Row::kReverse ? reverseFilter.Value() : false;
        const TestContext context{ecs(), shared(), entity};
        // With members 3, 5 and 7 of which only 5 passes, reverse false leaves 3 and 7, and
        // reverse true leaves 5.
        target.Value()->Multiple().RemoveWhere([&](int member) { return Row::Test(context, member) != reverse; });
        return bt::TaskStatus::Success;
    }

    static void Reflect(engine::TypeBuilder<FilterTask>& type) {
        type.Name(std::string(kTaskNamespace) + Row::kFilter).template Base<BaseAction>();
        type.Field("target", &FilterTask::target);
        Row::ReflectFields(type);
        // A row without a flag name gets no such field in its type description, matching the fixed
        // false used in the update.
        if constexpr (Row::kReverse != nullptr) type.Field(Row::kReverse, &FilterTask::reverseFilter);
    }
};

}  // namespace Project::BattleModule::BehaviourTasks

namespace Project::BattleModule::BehaviourTasks {

using ExcludeNoShield = FilterTask<NoShieldTest>;
using FilterAlive = FilterTask<AliveTest>;
using FilterCharacter = FilterTask<CharacterTest>;
using FilterCustomTag = FilterTask<CustomTagTest>;
using FilterDying = FilterTask<DyingTest>;
using FilterElf = FilterTask<ElfTest>;
using FilterHero = FilterTask<HeroTest>;
using FilterMelee = FilterTask<MeleeTest>;
using FilterMinion = FilterTask<MinionTest>;
using FilterParty = FilterTask<PartyTest>;
using FilterProjectile = FilterTask<ProjectileTest>;
using FilterRace = FilterTask<RaceTest>;
using FilterRanged = FilterTask<RangedTest>;
using FilterSpaceAffect = FilterTask<SpaceAffectTest>;
using FilterSpaceCombat = FilterTask<SpaceCombatTest>;
using FilterSpaceCustom = FilterTask<SpaceCustomTest>;
using FilterTroop = FilterTask<TroopTest>;
using FilterWorldBoss = FilterTask<WorldBossTest>;

}  // namespace Project::BattleModule::BehaviourTasks
