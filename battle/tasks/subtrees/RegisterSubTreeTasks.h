#pragma once

namespace Project::BattleModule::BehaviourTasks {

// Registers the sub-tree and intervene tasks.
void RegisterSubTreeTasks();

}  // namespace Project::BattleModule::BehaviourTasks
