#pragma once

#include "battle/core/SharedFighter.h"
#include "battle/core/ValueCombination.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"

namespace Project::BattleModule::BehaviourTasks {

// The HP, ATK and DEF the first member of target would have at characterLevel and
// characterQuality (below 0: its own extra quality): the listener's base values for them,
// joined with the fighter's own adjustments, additions and buffs as valueCombination selects.
// Each store that is not none receives its value. Without a listener, a live fighter or the
// three base values nothing is written. Success always.
class CalculateCharacterProperty : public BattleTask<BaseAction> {
public:
    SharedFighter target;
    bt::SharedInt characterLevel{-1};
    bt::SharedInt characterQuality{-1};
    ValueCombination valueCombination = ValueCombination::All;
    bt::SharedFloat storeHP;
    bt::SharedFloat storeATK;
    bt::SharedFloat storeDEF;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<CalculateCharacterProperty>& type);
};

}  // namespace Project::BattleModule::BehaviourTasks
