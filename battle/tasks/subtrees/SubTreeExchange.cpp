/*
 * Moves variables between a task's tree and the sub-tree it runs. Resolve picks a sub-tree that
 * can run, CopyIn and Bind fill it before the runs, and CopyBack returns the results afterwards.
 * Both copies walk the sub-tree's variable list, so they skip a variable that only the owner has.
 */
#include "battle/tasks/subtrees/SubTreeExchange.h"

#include <memory>
#include <string>
#include <vector>

#include "battle/systems/BattleHelper.h"
#include "platform/behavior/SharedVariables.h"

namespace Project::BattleModule::BehaviourTasks {
namespace {

// A snapshot: setting variables may add to a tree's list.
std::vector<std::shared_ptr<bt::SharedVariable>> VariablesOf(bt::BehaviorTree& tree) { return tree.GetAllVariables(); }

}  // namespace

bt::BehaviorTree* SubTreeExchange::Resolve(const engine::Ref<bt::BehaviorTree>& behavior, const bt::Task& task) {
    bt::BehaviorTree* sub = behavior.get();
    // The owner check also covers Execute, which dereferences task.Owner() once a sub-tree comes
    // back.
    if (!sub || !task.Owner() || sub == task.Owner()) return nullptr;
    if (!sub->asset()) return nullptr;  // its tree did not load: no sub-tree to run
    return sub;
}

void SubTreeExchange::CopyIn(bt::BehaviorTree& owner, bt::BehaviorTree& sub, bool synchronize) {
    if (!synchronize) return;
    for (const auto& variable : VariablesOf(sub)) {
        const std::string& name = variable->Name();
        if (auto source = owner.GetVariable(name)) sub.SetVariable(name, source);
    }
}

// Has to follow CopyIn, or an owner's variable named "world" or "entity" could replace the task's
// own battle and fighter.
void SubTreeExchange::Bind(bt::BehaviorTree& sub, engine::Object* battleWorld, int entity) {
    BattleHelper::EnsureGetVariableObject(sub, "world")->Set(engine::ObjectToValue(battleWorld));
    BattleHelper::EnsureGetVariableInt(sub, "entity")->Set(entity);
}

void SubTreeExchange::CopyBack(bt::BehaviorTree& owner, bt::BehaviorTree& sub, bool synchronize) {
    if (!synchronize) return;
    for (const auto& variable : VariablesOf(sub)) owner.SetVariable(variable->Name(), variable);
}

}  // namespace Project::BattleModule::BehaviourTasks
