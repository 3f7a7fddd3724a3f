#pragma once

namespace Project::BattleModule::BehaviourTasks {

// Registers the task library's variable kinds and task types with the behaviour-tree runtime
// and the built-in type registry, so tree assets can name them. Safe to call more than once.
void RegisterBattleTaskTypes();

}  // namespace Project::BattleModule::BehaviourTasks
