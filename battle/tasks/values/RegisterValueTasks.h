#pragma once

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace Project::BattleModule::BehaviourTasks {

// The tasks that read values into tree variables and change sets, spaces and tags: fighter
// values, queries of the battle, sheets and meta layer, space and tag marks, fighter-set and
// number conversions.
void RegisterValueTasks(engine::TypeRegistry& registry);

}  // namespace Project::BattleModule::BehaviourTasks
