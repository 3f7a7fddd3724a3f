#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/behavior/SharedVariable.h"
#include "platform/behavior/Task.h"
#include "platform/behavior/TaskState.h"
#include "platform/behavior/TaskStatus.h"
#include "platform/core/Arena.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

namespace bt {

class BehaviorTreeAsset;
class ParentTask;

using EventHandler = std::function<void(std::span<const engine::Value> arguments)>;
using EventHandlerId = uint64_t;

// A behaviour tree as a component. Its tasks and variables are built from an asset (set in
// code, or the inline description "tree" of a template, whose object references then name
// the instance's own objects) on first need. The tree runs only by manual ticks, and only
// while enabled: EnableBehavior runs every task's OnAwake each time, also on a tree that is
// enabled already (it is restarted). Options: start-when-enabled (the component's OnEnable
// enables the tree), restart-when-complete (a completed tree starts again at its next tick,
// after the tasks' OnReset when reset-values-on-restart is on). A completed tree that does
// not restart ignores ticks until it is enabled again.
class BehaviorTree : public engine::Behaviour {
public:
    BehaviorTree();
    ~BehaviorTree() override;

    // The asset the tree is built from; a change drops the built tasks and variables.
    void SetAsset(std::shared_ptr<const BehaviorTreeAsset> asset);
    [[nodiscard]] const std::shared_ptr<const BehaviorTreeAsset>& asset() const noexcept { return asset_; }
    // Builds the tasks and variables now when not built yet.
    void DeserializeNow();

    [[nodiscard]] bool startWhenEnabled() const noexcept { return startWhenEnabled_; }
    void SetStartWhenEnabled(bool on) noexcept { startWhenEnabled_ = on; }
    [[nodiscard]] bool restartWhenComplete() const noexcept { return restartWhenComplete_; }
    void SetRestartWhenComplete(bool on) noexcept { restartWhenComplete_ = on; }
    [[nodiscard]] bool resetValuesOnRestart() const noexcept { return resetValuesOnRestart_; }
    void SetResetValuesOnRestart(bool on) noexcept { resetValuesOnRestart_ = on; }

    void EnableBehavior();
    // Ends the running tasks (OnEnd, innermost first), then OnBehaviorComplete of every task.
    // Called from a task of this tree during its tick, it takes effect when the tick unwinds.
    void DisableBehavior();
    [[nodiscard]] bool IsBehaviorEnabled() const noexcept { return behaviorEnabled_; }
    // Inactive while disabled, Running while enabled and not complete, else the root's result.
    [[nodiscard]] TaskStatus ExecutionStatus() const noexcept { return static_cast<TaskStatus>(executionStatus_); }

    // One manual tick. Ticks of other trees may nest inside; a nested tick of this same tree
    // is refused with a warning.
    void Tick();

    [[nodiscard]] Task* RootTask();
    // Every task of the tree in depth-first order (embedded tasks that other tasks drive
    // themselves are not part of the tree).
    [[nodiscard]] const std::vector<Task*>& AllTasks();
    template <class T>
    [[nodiscard]] std::vector<T*> FindTasks() {
        std::vector<T*> out;
        for (Task* task : AllTasks())
            if (auto* t = dynamic_cast<T*>(task)) out.push_back(t);
        return out;
    }
    template <class T>
    [[nodiscard]] T* FindTask() {
        for (Task* task : AllTasks())
            if (auto* t = dynamic_cast<T*>(task)) return t;
        return nullptr;
    }

    // Variables, in declaration order (added ones last).
    [[nodiscard]] const std::vector<std::shared_ptr<SharedVariable>>& GetAllVariables();
    // Null when there is none of that name.
    [[nodiscard]] std::shared_ptr<SharedVariable> GetVariable(std::string_view name);
    // Null when missing or of another kind.
    template <class K>
    [[nodiscard]] std::shared_ptr<TypedVariable<K>> GetVariable(std::string_view name) {
        return std::dynamic_pointer_cast<TypedVariable<K>>(GetVariable(name));
    }
    // A variable of the same kind takes the source's value (reference kinds then hold the
    // same object); one of another kind is left unchanged and the mismatch logged; a missing
    // one is added: a new variable of the source's kind with its value.
    void SetVariable(std::string_view name, const std::shared_ptr<SharedVariable>& source);
    template <class S>
        requires SharedField<S>
    void SetVariable(std::string_view name, const S& field) {
        SetVariable(name, std::static_pointer_cast<SharedVariable>(field.variable()));
    }
    // A new variable of that kind and name with the kind's default value; throws
    // std::invalid_argument when the name is taken.
    std::shared_ptr<SharedVariable> AddVariable(std::string name, const VariableKind& kind);
    template <class K>
    std::shared_ptr<TypedVariable<K>> AddVariable(std::string name) {
        return std::static_pointer_cast<TypedVariable<K>>(AddVariable(std::move(name), VariableKinds::Of<K>()));
    }

    // Named events, with zero to three arguments or one int. Handlers of a name run in
    // registration order with the event's arguments.
    EventHandlerId RegisterEvent(std::string eventName, EventHandler handler);
    // False when no such handler is registered under that name.
    bool UnregisterEvent(std::string_view eventName, EventHandlerId handler);
    void SendEvent(std::string_view eventName);
    void SendEvent(std::string_view eventName, const engine::Value& argument1);
    void SendEvent(std::string_view eventName, const engine::Value& argument1, const engine::Value& argument2);
    void SendEvent(std::string_view eventName, const engine::Value& argument1, const engine::Value& argument2,
                   const engine::Value& argument3);
    void SendEvent(std::string_view eventName, int32_t argument);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<BehaviorTree>& type);

private:
    void Build();
    void Unbuild();
    void Dispatch(std::string_view eventName, std::span<const engine::Value> arguments);
    template <bool Ends>
    TaskStatus Finish(TaskState& state, TaskStatus status);
    TaskStatus Run(TaskState& state);
    template <bool Plain>
    TaskStatus RunLeaf(TaskState& state);
    TaskStatus RunParent(TaskState& state);
    TaskStatus RunChildren(ParentTask& parent);
    void EnterInOrder(TaskState& state);
    TaskStatus RunEnteredInOrder(TaskState& state);
    template <TaskStatus Stop>
    TaskStatus RunInOrder(TaskState& state);
    template <TaskStatus Stop>
    TaskStatus RunPlainLeavesInOrder(TaskState& state);
    void Interrupt(Task& task);
    void EndRun();
    void Complete(TaskStatus status);
    void SetExecutionStatus(TaskStatus status) noexcept { executionStatus_ = static_cast<std::uint8_t>(status); }
    void NotifyComplete();
    void ResetTasks();
    void WarnNestedTick() const;
    // A description, or the asset the instances of a template share.
    void SetInlineTree(const engine::Value& description);
    void AddVariableObject(std::shared_ptr<SharedVariable> variable);

    struct Handler {
        EventHandlerId id;
        EventHandler call;
    };

    // What a tick reads, in 16 bytes at a 16-byte boundary: one cache line.
    alignas(16) TaskState* rootState_ = nullptr;  // the root's entry, first of the table
    std::uint8_t executionStatus_ = 0;            // a TaskStatus
    bool restartWhenComplete_ = false;
    bool resetValuesOnRestart_ = false;
    bool behaviorEnabled_ = false;
    bool ticking_ = false;
    bool disableRequested_ = false;
    bool hasCompleteHooks_ = false;  // completeHooks_ is not empty
    bool countsTicks_ = false;       // a parent runs through its hooks: tickCount_ is read
    uint64_t tickCount_ = 0;
    bool startWhenEnabled_ = true;
    // The tasks whose type has that hook of its own, in the order of tasks_.
    std::vector<Task*> completeHooks_;
    std::vector<Task*> resetHooks_;
    std::vector<Task*> awakeHooks_;
    std::shared_ptr<Task> root_;

    std::shared_ptr<const BehaviorTreeAsset> asset_;
    engine::Value inlineTree_;
    bool built_ = false;
    std::vector<Task*> tasks_;
    // Holds the tasks and their table of run states (one entry per task of tasks_).
    std::shared_ptr<engine::Arena> arena_;
    std::vector<std::shared_ptr<SharedVariable>> variables_;
    std::unordered_map<std::string, std::size_t> variableIndex_;  // lookup only
    std::unordered_map<std::string, std::vector<Handler>> handlers_;  // lookup only
    EventHandlerId nextHandler_ = 1;
};

}  // namespace bt
