#pragma once

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace Project::BattleModule::BehaviourTasks {

// The push-body and force tasks.
void RegisterPhysicsTasks(engine::TypeRegistry& registry);

}  // namespace Project::BattleModule::BehaviourTasks
