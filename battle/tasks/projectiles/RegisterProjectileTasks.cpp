/*
 * Enters the four own-fighter creation tasks into the type registry: two that emit projectiles and
 * two that summon minions, by position or by target.
 */
#include "battle/tasks/projectiles/ProjectileTasks.h"

#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {

void RegisterProjectileTasks(engine::TypeRegistry& registry) {
    registry.Register<EmitProjectileWithPosition>();
    registry.Register<EmitProjectileWithTarget>();
    registry.Register<SummonMinionWithPosition>();
    registry.Register<SummonMinionWithTarget>();
}

}  // namespace Project::BattleModule::BehaviourTasks
