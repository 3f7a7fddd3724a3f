#pragma once

#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseConditional.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"

namespace Project::BattleModule::BehaviourTasks {

// Success when type equals (ordinal) the "stage_type" cell of the current stage's row;
// Failure without a stage id, and for a type left none (it matches no cell, not even a
// missing one). Binds the battle only, never the own fighter.
class CheckStageType : public BattleTask<BaseConditional> {
public:
    bt::SharedString type = bt::SharedString::None();

    void OnAwakeInherit() override { BindBattle(*this); }
    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<CheckStageType>& builder);
};

// Success when the own fighter's third skill is unlocked (skill_3_Level above 0); Failure
// for a fighter without properties. target is carried for the tree assets and not read.
class HasUnlockTroopSkill3 : public BattleTask<BaseConditional> {
public:
    SharedFighter target;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<HasUnlockTroopSkill3>& type);
};

}  // namespace Project::BattleModule::BehaviourTasks
