#pragma once

#include "battle/tasks/scripts/ScriptContext.h"
#include "platform/behavior/TaskStatus.h"
#include "platform/core/TypeBuilder.h"

namespace Project::BattleModule::BehaviourTasks {

// Base of the action scripts of the hot-update module that ExecuteScriptAction drives: its
// four hooks get the task's variables of that hook. Part of the module boundary: names and
// hook order are fixed.
class CustomActionBase : public ScriptContext {
public:
    virtual void OnAwake(TreeVariables& variables);
    virtual void OnStart(TreeVariables& variables);
    // The task's status: Success (the default), Failure or Running.
    virtual bt::TaskStatus OnUpdate(TreeVariables& variables);
    virtual void OnEnd(TreeVariables& variables);

    static void Reflect(engine::TypeBuilder<CustomActionBase>& type) {
        type.Name("Project.BattleModule.BehaviourTasks.CustomActionBase");
    }

protected:
    CustomActionBase() = default;
};

}  // namespace Project::BattleModule::BehaviourTasks
