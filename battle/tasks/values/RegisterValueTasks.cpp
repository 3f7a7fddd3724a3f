#include "battle/tasks/values/RegisterValueTasks.h"

#include "battle/tasks/values/FighterValueTasks.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {

void RegisterValueTasks(engine::TypeRegistry& registry) {
    registry.Register<GetFighterValue>();
    registry.Register<GetSkillValue>();
    registry.Register<GetFighterSource>();
}

}  // namespace Project::BattleModule::BehaviourTasks
