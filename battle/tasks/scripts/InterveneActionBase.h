#pragma once

#include "battle/core/InterveneCaches.h"
#include "battle/tasks/scripts/ScriptContext.h"
#include "platform/core/TypeBuilder.h"

namespace Project::BattleModule::BehaviourTasks {

// Base of the intervene scripts of the hot-update module that ExecuteScriptIntervene drives.
// Part of the module boundary: names and hook order are fixed.
class InterveneActionBase : public ScriptContext {
public:
    virtual void OnStart(TreeVariables& variables);
    virtual void OnUpdate(TreeVariables& variables);
    // One gathered record: its index in the run and a copy of it (changes are not kept).
    virtual void OnIntervene(int index, InterveneCaches& intervene, TreeVariables& variables) = 0;

    static void Reflect(engine::TypeBuilder<InterveneActionBase>& type) {
        type.Name("Project.BattleModule.BehaviourTasks.InterveneActionBase");
    }

protected:
    InterveneActionBase() = default;
};

}  // namespace Project::BattleModule::BehaviourTasks
