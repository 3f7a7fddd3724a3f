/*
 * Adds the push-body and force tasks to the type registry, each push-body step in its plain and
 * its With form; ExplosionForceTask is left out, being a shared base without a Reflect of its own.
 */
#include "battle/tasks/physics/RegisterPhysicsTasks.h"

#include "battle/tasks/physics/ForceTasks.h"
#include "battle/tasks/physics/PushBodyTasks.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {

void RegisterPhysicsTasks(engine::TypeRegistry& registry) {
    registry.Register<SetPushEnable>();
    registry.Register<SetPushEnableWith>();
    registry.Register<SetPushMass>();
    registry.Register<SetPushMassWith>();
    registry.Register<SetRigidbodyType>();
    registry.Register<SetRigidbodyTypeWith>();
    registry.Register<AddExplosionForceWithPosition>();
    registry.Register<AddExplosionForceWithTarget>();
    registry.Register<AddForce>();
}

}  // namespace Project::BattleModule::BehaviourTasks
