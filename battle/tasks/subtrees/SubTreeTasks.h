#pragma once

#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/BehaviorTree.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/core/Ref.h"

namespace Project::BattleModule::BehaviourTasks {

// Runs the sub-tree loopCount times inside one update, for the own fighter and battle, with
// the variables exchanged by name around the runs. Failure without a sub-tree, else Success.
class ExecuteBehaviour : public BattleTask<BaseAction> {
public:
    engine::Ref<bt::BehaviorTree> behavior;
    bt::SharedBool synchronizeVariables;
    bt::SharedInt loopCount;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<ExecuteBehaviour>& type);
};

// Runs the sub-tree once for every member of loopTargets (in place order, dead ones too),
// handing it the member as storeSingleTarget and the run's index as storeIndex.
class ExecuteBehaviourFighter : public BattleTask<BaseAction> {
public:
    engine::Ref<bt::BehaviorTree> behavior;
    bt::SharedBool synchronizeVariables;
    SharedFighter loopTargets;
    SharedFighter storeSingleTarget;
    bt::SharedInt storeIndex;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<ExecuteBehaviourFighter>& type);
};

}  // namespace Project::BattleModule::BehaviourTasks
