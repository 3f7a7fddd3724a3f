#pragma once

namespace engine {
class TypeRegistry;
}

namespace Project::BattleModule::BehaviourTasks {

// Registers the script bases of the hot-update boundary and the script tasks.
void RegisterScriptTasks(engine::TypeRegistry& registry);

}  // namespace Project::BattleModule::BehaviourTasks
