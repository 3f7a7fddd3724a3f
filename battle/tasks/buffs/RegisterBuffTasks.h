#pragma once

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace Project::BattleModule::BehaviourTasks {

// The buff request actions, the buff state tasks and the buff conditions.
void RegisterBuffTasks(engine::TypeRegistry& registry);

}  // namespace Project::BattleModule::BehaviourTasks
