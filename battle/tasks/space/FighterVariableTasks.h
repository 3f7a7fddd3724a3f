#pragma once

#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "platform/behavior/SharedVariables.h"

// Tasks on tree variables alone: they need no battle. Success always.

namespace Project::BattleModule::BehaviourTasks {

// Empties the target of targetVariable.
class ClearSharedFighter : public BaseAction {
public:
    SharedFighter targetVariable;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<ClearSharedFighter>& type);
};

// Empties the target of targetVariable, then adds the members of targetValue's target in place
// order; each variable keeps its own target (so one variable named twice ends empty).
class SetSharedFighter : public BaseAction {
public:
    SharedFighter targetValue;
    SharedFighter targetVariable;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<SetSharedFighter>& type);
};

// storeValue = the number of members of target.
class GetSharedFighterCount : public BaseAction {
public:
    SharedFighter target;
    bt::SharedInt storeValue;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<GetSharedFighterCount>& type);
};

// storeValue = the number of entries of list (0 while the variable holds no list).
class GetSharedIntListCount : public BaseAction {
public:
    SharedIntList list;
    bt::SharedInt storeValue;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<GetSharedIntListCount>& type);
};

// storeValue = markValue, a buff-mark bit set written in the tree asset.
class GetBuffMarkValue : public BaseAction {
public:
    int markValue = 0;
    bt::SharedInt storeValue;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<GetBuffMarkValue>& type);
};

}  // namespace Project::BattleModule::BehaviourTasks
