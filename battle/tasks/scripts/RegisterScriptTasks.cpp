/*
 * Enters the two script bases and the two tasks that run such scripts; CreateScript takes the
 * namespace of script names from these bases.
 */
#include "battle/tasks/scripts/RegisterScriptTasks.h"

#include "battle/tasks/scripts/ScriptTasks.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule::BehaviourTasks {

void RegisterScriptTasks(engine::TypeRegistry& registry) {
    registry.Register<CustomActionBase>();
    registry.Register<InterveneActionBase>();
    registry.Register<ExecuteScriptAction>();
    registry.Register<ExecuteScriptIntervene>();
}

}  // namespace Project::BattleModule::BehaviourTasks
