#pragma once

#include "battle/core/SharedFighter.h"
#include "battle/core/SpecialBuffComponents.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"

namespace Project::BattleModule::BehaviourTasks {

// storeValue = the summed value of the stack buffs named stackName on the first member of
// target; 0 when that is no live fighter, the name is empty or the fighter holds no such
// stack. Success always.
class GetBuffStackValue : public BattleTask<BaseAction, BuffStack> {
public:
    SharedFighter target;
    bt::SharedString stackName;
    bt::SharedFloat storeValue;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<GetBuffStackValue>& type);
};

}  // namespace Project::BattleModule::BehaviourTasks
