#pragma once

namespace engine {
class TypeRegistry;
}

namespace Project::BattleModule::BehaviourTasks {

// Registers the sub-tree and intervene tasks.
void RegisterSubTreeTasks(engine::TypeRegistry& registry);

}  // namespace Project::BattleModule::BehaviourTasks
