#pragma once

namespace Project::BattleModule::BehaviourTasks {

// Registers the script bases of the hot-update boundary and the script tasks.
void RegisterScriptTasks();

}  // namespace Project::BattleModule::BehaviourTasks
