#pragma once

#include <vector>

#include "platform/behavior/ParentTask.h"
#include "platform/behavior/SharedVariables.h"

namespace bt {

// Runs its children in order until one answers Stop: Stop then, the other result when none
// did (also with no children). The hooks are inline: the tree calls them on the exact type.
template <TaskStatus Stop>
class InOrderComposite : public Composite {
public:
    void OnStart() override { SetPlace(0, TaskStatus::Inactive); }
    int CurrentChildIndex() override { return Index(); }
    bool CanExecute() override { return Index() < ChildCount() && Result() != Stop; }
    void OnChildExecuted(TaskStatus childStatus) override { SetPlace(Index() + 1, childStatus); }
    TaskStatus OverrideStatus(TaskStatus status) override {
        if (Result() == Stop) return Stop;
        if (Index() >= ChildCount()) return Stop == TaskStatus::Failure ? TaskStatus::Success : TaskStatus::Failure;
        return status;
    }

protected:
    InOrderComposite() = default;

private:
    [[nodiscard]] int ChildCount() const noexcept { return static_cast<int>(children().size()); }
    // In a tree the place is kept in the task's entry, where the tree's own run of the exact
    // Sequence and Selector keeps it too.
    [[nodiscard]] int Index() const noexcept { return state_ ? state_->childIndex : index_; }
    [[nodiscard]] TaskStatus Result() const noexcept { return state_ ? state_->ChildResult() : result_; }
    void SetPlace(int index, TaskStatus result) noexcept {
        if (state_) {
            state_->childIndex = static_cast<std::uint16_t>(index);  // at most the child count
            state_->SetChildResult(result);
        } else {
            index_ = index;
            result_ = result;
        }
    }
    int index_ = 0;
    TaskStatus result_ = TaskStatus::Inactive;
};

// Runs its children in order until one fails: Failure then, Success when all succeeded.
class Sequence : public InOrderComposite<TaskStatus::Failure> {
public:
    static void Reflect(engine::TypeBuilder<Sequence>& type) { type.Name("bt.Sequence").Base<Composite>(); }
};

// Runs its children in order until one succeeds: Success then, Failure when all failed.
class Selector : public InOrderComposite<TaskStatus::Success> {
public:
    static void Reflect(engine::TypeBuilder<Selector>& type) { type.Name("bt.Selector").Base<Composite>(); }
};

// Runs all children side by side: Failure as soon as one fails (the others are ended),
// Success once all succeeded, Running otherwise.
class Parallel : public Composite {
public:
    bool CanRunParallelChildren() const override { return true; }
    void OnStart() override;
    bool CanExecute() override { return !failed_; }
    void OnChildExecuted(int childIndex, TaskStatus childStatus) override;
    TaskStatus OverrideStatus(TaskStatus status) override;
    static void Reflect(engine::TypeBuilder<Parallel>& type) { type.Name("bt.Parallel").Base<Composite>(); }

private:
    std::vector<TaskStatus> results_;
    bool failed_ = false;
};

// Runs its child again at every tick of its tree: for ever (repeatForever), or `count` runs.
// Running while it repeats; Success once the runs are done; with endOnFailure, Failure at the
// child's first failure.
class Repeater : public Decorator {
public:
    SharedInt count{1};
    SharedBool repeatForever{true};
    SharedBool endOnFailure{false};

    void OnStart() override;
    bool CanExecute() override;
    void OnChildExecuted(TaskStatus childStatus) override;
    TaskStatus OverrideStatus(TaskStatus status) override;
    static void Reflect(engine::TypeBuilder<Repeater>& type);

private:
    int runs_ = 0;
    bool failed_ = false;
};

}  // namespace bt
