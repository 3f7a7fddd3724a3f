#pragma once

#include "battle/core/SearchOptions.h"
#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BaseConditional.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"

namespace Project::BattleModule::BehaviourTasks {

// Removes the members of targets whose distance test against the source (a fighter's hit
// centre, or a point) differs from reverseFilter. A dead source fighter removes nothing; a
// member without a transform fails the test. Success always.
class FilterWithDistance : public BattleTask<BaseAction> {
public:
    bt::SharedBool useFighterOrPosition{true};
    SharedFighter sourceFighter;
    bt::SharedVector3 sourcePosition;
    bt::SharedFloat sourceHitRange;
    SharedFighter targets;
    Comparison comparison = Comparison::Less;
    bt::SharedFloat distance;
    bt::SharedBool includeSourceHitRange;
    bt::SharedBool includeTargetHitRange;
    bt::SharedBool reverseFilter;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<FilterWithDistance>& type);
};

// Success when the first member of target is a live fighter whose hit-centre distance from
// the own fighter's, less the radii asked for, passes the comparison; a negative distance
// passes without measuring.
class ConditionWithDistance : public BattleTask<BaseConditional> {
public:
    SharedFighter target;
    Comparison comparison = Comparison::Less;
    bt::SharedFloat distance;
    bool includeSelfPushRange = false;
    bool includeTargetPushRange = false;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<ConditionWithDistance>& type);
};

// Keeps a random keep-sized subset of target (keep drawn from [minInclusive, max] or
// [minInclusive, max)); the survivors keep their places. Success always.
class FilterRandomCount : public BattleTask<BaseAction> {
public:
    SharedFighter target;
    bt::SharedInt minInclusive;
    bt::SharedInt max;
    bt::SharedBool isMaxInclusive{true};

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<FilterRandomCount>& type);
};

// Removes random entries of the list until at most keep remain, keeping their order.
class FilterRandomIntListCount : public BattleTask<BaseAction> {
public:
    SharedIntList target;
    bt::SharedInt minInclusive;
    bt::SharedInt max;
    bt::SharedBool isMaxInclusive{true};

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<FilterRandomIntListCount>& type);
};

}  // namespace Project::BattleModule::BehaviourTasks
