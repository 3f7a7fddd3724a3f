#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/behavior/Task.h"
#include "platform/core/Arena.h"

namespace bt {

// A task with children. When entered, the tree asks CanExecute and CurrentChildIndex (-1: run
// no child) and runs that child, reports it with OnChildExecuted, and asks again; a child runs
// at most once per tick. The parent's result is OverrideStatus(status), where status is the
// last child result of this run (Running while a child runs, Inactive before any); Running
// keeps the parent active and it is asked again at the next tick. Inactive counts as Failure.
class ParentTask : public Task {
public:
    [[nodiscard]] virtual int MaxChildren() const { return -1; }  // -1: any number
    // Children run side by side: every unfinished child runs in each tick.
    [[nodiscard]] virtual bool CanRunParallelChildren() const { return false; }
    [[nodiscard]] virtual int CurrentChildIndex() { return 0; }
    [[nodiscard]] virtual bool CanExecute() { return true; }
    virtual void OnChildStarted() {}
    virtual void OnChildStarted(int childIndex) { (void)childIndex; }
    virtual void OnChildExecuted(TaskStatus childStatus) { (void)childStatus; }
    virtual void OnChildExecuted(int childIndex, TaskStatus childStatus) {
        (void)childIndex;
        (void)childStatus;
    }
    [[nodiscard]] virtual TaskStatus OverrideStatus(TaskStatus status) { return status; }

    [[nodiscard]] ParentTask* AsParent() noexcept final { return this; }

    using ChildList = std::vector<std::shared_ptr<Task>, engine::ArenaAllocator<std::shared_ptr<Task>>>;
    [[nodiscard]] const ChildList& children() const noexcept { return children_; }
    // Appends a child; throws std::invalid_argument beyond MaxChildren.
    void AddChild(std::shared_ptr<Task> child);
    // Makes room for `count` children before the first is added, in `arena` when given.
    void ReserveChildren(std::size_t count, const std::shared_ptr<engine::Arena>& arena);

    static void Reflect(engine::TypeBuilder<ParentTask>& type) { type.Name("bt.ParentTask").Base<Task>(); }

protected:
    ParentTask() = default;
    // The last child result of the current run (Running while a child runs, Inactive before).
    [[nodiscard]] TaskStatus LastChildStatus() const noexcept { return lastChildStatus_; }

private:
    friend class BehaviorTree;
    ChildList children_;
    // Run state kept by the tree.
    int runningChild_ = -1;
    TaskStatus lastChildStatus_ = TaskStatus::Inactive;
    std::vector<bool> childDone_;  // parallel children finished in this run
    // The owner's tick in which each child last ran, for children picked one after another
    // (a child runs at most once per tick).
    std::vector<std::uint64_t> childTicks_;
};

// Runs several children by its own rule (Sequence, Selector, Parallel).
class Composite : public ParentTask {
public:
    static void Reflect(engine::TypeBuilder<Composite>& type) { type.Name("bt.Composite").Base<ParentTask>(); }

protected:
    Composite() = default;
};

// Wraps one child. By default it runs the child once per run and answers its result.
class Decorator : public ParentTask {
public:
    [[nodiscard]] int MaxChildren() const override { return 1; }
    [[nodiscard]] bool CanExecute() override {
        return LastChildStatus() == TaskStatus::Inactive || LastChildStatus() == TaskStatus::Running;
    }

    static void Reflect(engine::TypeBuilder<Decorator>& type) { type.Name("bt.Decorator").Base<ParentTask>(); }

protected:
    Decorator() = default;
};

}  // namespace bt
