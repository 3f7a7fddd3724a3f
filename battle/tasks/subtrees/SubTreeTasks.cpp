#include "battle/tasks/subtrees/SubTreeTasks.h"

#include <vector>

#include "battle/tasks/subtrees/SubTreeExchange.h"

namespace Project::BattleModule::BehaviourTasks {

bt::TaskStatus ExecuteBehaviour::OnUpdateInherit() {
    bt::BehaviorTree* sub = SubTreeExchange::Resolve(behavior, *this);
    if (!sub) return bt::TaskStatus::Failure;
    bt::BehaviorTree& owner = *Owner();
    const bool synchronize = synchronizeVariables.Value();
    SubTreeExchange::CopyIn(owner, *sub, synchronize);
    SubTreeExchange::Bind(*sub, battleWorld.get(), entity);
    const int count = loopCount.Value();
    for (int i = 0; i < count; ++i) SubTreeExchange::RunOnce(*sub);
    SubTreeExchange::CopyBack(owner, *sub, synchronize);
    return bt::TaskStatus::Success;
}

void ExecuteBehaviour::Reflect(engine::TypeBuilder<ExecuteBehaviour>& type) {
    type.Name(std::string(kTaskNamespace) + "ExecuteBehaviour").Base<BaseAction>();
    type.Field("behavior", &ExecuteBehaviour::behavior);
    type.Field("synchronizeVariables", &ExecuteBehaviour::synchronizeVariables);
    type.Field("loopCount", &ExecuteBehaviour::loopCount);
}

bt::TaskStatus ExecuteBehaviourFighter::OnUpdateInherit() {
    bt::BehaviorTree* sub = SubTreeExchange::Resolve(behavior, *this);
    if (!sub) return bt::TaskStatus::Failure;
    bt::BehaviorTree& owner = *Owner();
    const bool synchronize = synchronizeVariables.Value();
    SubTreeExchange::CopyIn(owner, *sub, synchronize);
    SubTreeExchange::Bind(*sub, battleWorld.get(), entity);
    // The members as they stand before the first run: a run (or storeSingleTarget bound to
    // the same variable) may change the set.
    const std::vector<int> members = loopTargets.Value() ? loopTargets.Value()->Multiple().ToVector() : std::vector<int>{};
    int index = 0;
    for (const int member : members) {
        SubTreeExchange::RunOnce(*sub, [&] {
            if (!storeIndex.IsNone()) {
                storeIndex.SetValue(index);
                SubTreeExchange::Store(*sub, storeIndex);
            }
            if (!storeSingleTarget.IsNone() && storeSingleTarget.Value()) {
                storeSingleTarget.Value()->Single(member);
                SubTreeExchange::Store(*sub, storeSingleTarget);
            }
        });
        ++index;
    }
    SubTreeExchange::CopyBack(owner, *sub, synchronize);
    return bt::TaskStatus::Success;
}

void ExecuteBehaviourFighter::Reflect(engine::TypeBuilder<ExecuteBehaviourFighter>& type) {
    type.Name(std::string(kTaskNamespace) + "ExecuteBehaviourFighter").Base<BaseAction>();
    type.Field("behavior", &ExecuteBehaviourFighter::behavior);
    type.Field("synchronizeVariables", &ExecuteBehaviourFighter::synchronizeVariables);
    type.Field("loopTargets", &ExecuteBehaviourFighter::loopTargets);
    type.Field("storeSingleTarget", &ExecuteBehaviourFighter::storeSingleTarget);
    type.Field("storeIndex", &ExecuteBehaviourFighter::storeIndex);
}

}  // namespace Project::BattleModule::BehaviourTasks
