#pragma once

#include <memory>
#include <string>

#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "battle/tasks/scripts/CustomActionBase.h"
#include "battle/tasks/scripts/InterveneActionBase.h"
#include "battle/tasks/subtrees/InterveneGathering.h"

namespace Project::BattleModule::BehaviourTasks {

// Drives a CustomActionBase script of the hot-update module, made by TypeName (within the
// task namespace) at every set-up: the task's four hooks call the script's with the
// variables of that hook, and the task's status is the script's update answer. Without a
// script (no such type, or not an action script) the error is logged and the task fails.
class ExecuteScriptAction : public BattleTask<BaseAction> {
public:
    std::string TypeName;
    TreeVariables AwakeVariables;
    TreeVariables StartVariables;
    TreeVariables UpdateVariables;
    TreeVariables EndVariables;

    void OnStartInherit() override;
    // The runtime's own update hook: the script's answer unchanged.
    bt::TaskStatus OnUpdate() override;
    void OnEndInherit() override;
    static void Reflect(engine::TypeBuilder<ExecuteScriptAction>& type);

    [[nodiscard]] CustomActionBase* script() const noexcept { return _customActionInstance.get(); }

protected:
    void OnBound() override;

private:
    std::shared_ptr<CustomActionBase> _customActionInstance;
};

// Gathers the intervene records at its start like ExecuteBehaviourIntervene and hands them,
// one copy each in order, to an InterveneActionBase script of the hot-update module.
class ExecuteScriptIntervene : public InterveneGathering {
public:
    std::string TypeName;
    TreeVariables StartVariables;
    TreeVariables UpdateVariables;
    TreeVariables InterveneVariables;

    void OnStartInherit() override;
    bt::TaskStatus OnUpdateInherit() override;
    // The runtime's own end hook: the records go back to the pool.
    void OnEnd() override;
    static void Reflect(engine::TypeBuilder<ExecuteScriptIntervene>& type);

    [[nodiscard]] InterveneActionBase* script() const noexcept { return _interveneActionInstance.get(); }

protected:
    void OnBound() override;

private:
    std::shared_ptr<InterveneActionBase> _interveneActionInstance;
};

}  // namespace Project::BattleModule::BehaviourTasks
