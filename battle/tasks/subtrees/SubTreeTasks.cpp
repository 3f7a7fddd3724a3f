/*
 * Runs a sub-tree repeatedly within a single task update, either a set number of times or once per
 * fighter in a set. Both updates pass a lambda to SubTreeExchange::Execute, which copies variables
 * in before the first run and back after the last, not between runs. Values meant for one run are
 * written in RunOnce's prepare step, after the sub-tree is enabled and before it ticks.
 */
#include "battle/tasks/subtrees/SubTreeTasks.h"

#include <vector>

#include "battle/tasks/subtrees/SubTreeExchange.h"

namespace Project::BattleModule::BehaviourTasks {

bt::TaskStatus ExecuteBehaviour::OnUpdateInherit() {
    return SubTreeExchange::Execute(*this, behavior, synchronizeVariables, battleWorld.get(), entity, [&](bt::BehaviorTree& sub) {
        // Read once, so a run that changes the variable doesn't alter the number of runs. Zero or
        // less runs nothing, yet the update still returns Success.
        const int count = loopCount.Value();
        for (int i = 0; i < count; ++i) SubTreeExchange::RunOnce(sub);
    });
}

void ExecuteBehaviour::Reflect(engine::TypeBuilder<ExecuteBehaviour>& type) {
    type.Name(std::string(kTaskNamespace) + "ExecuteBehaviour").Base<BaseAction>();
    type.Field("behavior", &ExecuteBehaviour::behavior);
    type.Field("synchronizeVariables", &ExecuteBehaviour::synchronizeVariables);
    type.Field("loopCount", &ExecuteBehaviour::loopCount);
}

bt::TaskStatus ExecuteBehaviourFighter::OnUpdateInherit() {
    return SubTreeExchange::Execute(*this, behavior, synchronizeVariables, battleWorld.get(), entity, [&](bt::BehaviorTree& sub) {
        // The members as they stand before the first run: a run (or storeSingleTarget bound
        // to the same variable) may change the set.
        const std::vector<int> members = loopTargets.Value() ? loopTargets.Value()->Multiple().ToVector() : std::vector<int>{};
        int index = 0;
        for (const int member : members) {
            SubTreeExchange::RunOnce(sub, [&] {
                // The sub-tree finds the index under the name of the variable bound to storeIndex,
                // whether or not synchronizeVariables is set.
                if (!storeIndex.IsNone()) {
                    storeIndex.SetValue(index);
                    SubTreeExchange::Store(sub, storeIndex);
                }
                if (!storeSingleTarget.IsNone() && storeSingleTarget.Value()) {
                    storeSingleTarget.Value()->Single(member);
                    SubTreeExchange::Store(sub, storeSingleTarget);
                }
            });
            // Advances even when storeIndex is unbound. Members 12 and 7 run as index 0 with 12,
            // then index 1 with 7.
            ++index;
        }
    });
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
