#pragma once

#include <string>

#include "battle/core/BattleTags.h"
#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"

namespace Project::BattleModule::BehaviourTasks {

// Gives or takes the two phase-space tags, each as its flag says: the own fighter (plain twin),
// or the own fighter or every member of target in place order (With twin). Members are not
// tested for life; ids that are no live entity are passed over. Success always.
template <bool With>
class SetPhaseSpaceTask : public BattleTask<BaseAction, TagSpaceCombat, TagSpaceAffect> {
public:
    bt::SharedBool isTargetSelf{true};
    SharedFighter target;
    bool combatSpace = true;
    bool affectSpace = true;

    bt::TaskStatus OnUpdateInherit() override;
    void DoUpdate(int targetEntity);
    static void Reflect(engine::TypeBuilder<SetPhaseSpaceTask>& type);
};
using SetPhaseSpace = SetPhaseSpaceTask<false>;
using SetPhaseSpaceWith = SetPhaseSpaceTask<true>;

// Sets the custom-space mask of the own fighter or of every member of target (a new mask
// replaces the old one; 0 takes TagSpaceCustom away). Success always.
class SetCustomSpace : public BattleTask<BaseAction, TagSpaceCustom> {
public:
    bt::SharedBool isTargetSelf{true};
    SharedFighter target;
    int mask = 0;

    bt::TaskStatus OnUpdateInherit() override;
    void DoUpdate(int targetEntity);
    static void Reflect(engine::TypeBuilder<SetCustomSpace>& type);
};

// Sets the custom-tag bits of every member of targets (0 takes TagCustom away); the own fighter
// only as a member. Success always.
class SetCustomTag : public BattleTask<BaseAction, TagCustom> {
public:
    SharedFighter targets;
    int tagValue = 0;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<SetCustomTag>& type);
};

}  // namespace Project::BattleModule::BehaviourTasks
