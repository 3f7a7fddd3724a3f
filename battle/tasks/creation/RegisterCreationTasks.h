#pragma once

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace Project::BattleModule::BehaviourTasks {

// The fighter lifecycle tasks: creation, resurrection, summons, projectiles, removal, death
// notes and kill counts.
void RegisterCreationTasks(engine::TypeRegistry& registry);

}  // namespace Project::BattleModule::BehaviourTasks
