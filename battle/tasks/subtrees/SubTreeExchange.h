#pragma once

#include <utility>

#include "platform/behavior/BehaviorTree.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/core/Ref.h"

namespace engine {
class Object;
}

namespace Project::BattleModule::BehaviourTasks {

// How a task runs a second tree (the sub-tree) for its own fighter inside its update: the
// variables go in by name, "world" and "entity" are bound, the sub-tree runs, and the
// variables come back by name.
class SubTreeExchange {
public:
    SubTreeExchange() = delete;

    // The sub-tree to run for the task: null when unset, destroyed, without a loaded tree, or
    // the task's own tree (which cannot tick inside its own tick).
    [[nodiscard]] static bt::BehaviorTree* Resolve(const engine::Ref<bt::BehaviorTree>& behavior, const bt::Task& task);

    // With synchronize and a sub-tree that has variables: each sub-tree variable, in its list
    // order, is set from the owner's variable of that name when the owner has one.
    static void CopyIn(bt::BehaviorTree& owner, bt::BehaviorTree& sub, bool synchronize);
    // The sub-tree's "world" takes the battle world and its "entity" the fighter; both are
    // created when missing.
    static void Bind(bt::BehaviorTree& sub, engine::Object* battleWorld, int entity);
    // With synchronize and a sub-tree that has variables: the owner's variable of each
    // sub-tree variable's name is set from it (added to the owner when it has none).
    static void CopyBack(bt::BehaviorTree& owner, bt::BehaviorTree& sub, bool synchronize);

    // A sub-tree task's update: Failure without a sub-tree; else copy in, bind, `runs(sub)`,
    // copy back, Success.
    template <class Runs>
    static bt::TaskStatus Execute(const bt::Task& task, const engine::Ref<bt::BehaviorTree>& behavior,
                                  const bt::SharedBool& synchronizeVariables, engine::Object* battleWorld, int entity,
                                  Runs&& runs) {
        bt::BehaviorTree* sub = Resolve(behavior, task);
        if (!sub) return bt::TaskStatus::Failure;
        bt::BehaviorTree& owner = *task.Owner();
        CopyIn(owner, *sub, synchronizeVariables.Value());
        Bind(*sub, battleWorld, entity);
        std::forward<Runs>(runs)(*sub);
        CopyBack(owner, *sub, synchronizeVariables.Value());
        return bt::TaskStatus::Success;
    }

    // One run: enable, `prepare` (writes into the freshly enabled sub-tree), one tick, disable.
    template <class Prepare>
    static void RunOnce(bt::BehaviorTree& sub, Prepare&& prepare) {
        sub.EnableBehavior();
        std::forward<Prepare>(prepare)();
        sub.Tick();
        sub.DisableBehavior();
    }
    static void RunOnce(bt::BehaviorTree& sub) {
        RunOnce(sub, [] {});
    }

    // Sets the sub-tree's variable named like the field from the field's variable.
    template <class S>
    static void Store(bt::BehaviorTree& sub, const S& field) {
        sub.SetVariable(field.Name(), field);
    }
};

}  // namespace Project::BattleModule::BehaviourTasks
