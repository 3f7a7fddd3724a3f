#pragma once

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace Project::BattleModule::BehaviourTasks {

// The conditions on the stage and on the own fighter's troop skills.
void RegisterQueryTasks(engine::TypeRegistry& registry);

}  // namespace Project::BattleModule::BehaviourTasks
