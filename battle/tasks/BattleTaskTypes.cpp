#include "battle/tasks/BattleTaskTypes.h"

#include "battle/core/SharedFighter.h"
#include "battle/tasks/AttackIntervalDoneWith.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BaseDecorator.h"
#include "platform/behavior/BehaviorTreeAsset.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {

void RegisterBattleTaskTypes() {
    bt::RegisterBuiltInTypes();
    RegisterVariableKinds();
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<BaseAction>();
    registry.Register<BaseConditional>();
    registry.Register<BaseDecorator>();
    registry.Register<AttackIntervalDoneWith>();
}

}  // namespace Project::BattleModule::BehaviourTasks
