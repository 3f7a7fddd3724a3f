#pragma once

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace Project::BattleModule::BehaviourTasks {

// The all-in-one, damage and target search skill scripts.
void RegisterSkillTasks(engine::TypeRegistry& registry);

}  // namespace Project::BattleModule::BehaviourTasks
