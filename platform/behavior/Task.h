#pragma once

#include <concepts>
#include <cstdint>

#include "platform/behavior/TaskState.h"
#include "platform/behavior/TaskStatus.h"
#include "platform/core/TypeBuilder.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace bt {

class BehaviorTree;
class ParentTask;
template <TaskStatus Stop>
class InOrderComposite;

// A node of a behaviour tree. The tree calls the hooks; a task may also be driven by another
// task (embedded conditionals), which then gives it an owner and calls the hooks itself.
// Within a tree tick a task entered anew gets OnStart then OnUpdate; a result other than
// Running ends it (OnEnd) in the same tick; Running resumes with OnUpdate at the next tick.
class Task {
public:
    virtual ~Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // Set-up: every time the owning tree is enabled.
    virtual void OnAwake() {}
    virtual void OnStart() {}
    // Out of line: the tree's call of it stays a plain virtual call.
    virtual TaskStatus OnUpdate();
    virtual void OnEnd() {}
    // Restores the task's field defaults (tree restarts with reset-values-on-restart).
    virtual void OnReset() {}
    // The tree completed or was disabled.
    virtual void OnBehaviorComplete() {}

    [[nodiscard]] BehaviorTree* Owner() const noexcept { return owner_; }
    // The owner's scene object and transform (null without an owner).
    [[nodiscard]] engine::GameObject* gameObject() const;
    [[nodiscard]] engine::Transform* transform() const;
    void SetOwner(BehaviorTree* owner) noexcept { owner_ = owner; }

    // Whether the tree has started the task and not yet ended it; its last result.
    [[nodiscard]] bool IsRunning() const noexcept { return LastStatus() == TaskStatus::Running; }
    [[nodiscard]] TaskStatus LastStatus() const noexcept { return state_ ? state_->Status() : TaskStatus::Inactive; }
    // This task as a parent task, when it is one.
    [[nodiscard]] virtual ParentTask* AsParent() noexcept { return nullptr; }

    static void Reflect(engine::TypeBuilder<Task>& type) { type.Name("bt.Task"); }
    // A tree's tasks are made together in one arena of the tree.
    static constexpr bool kInArena = true;

    // The hooks a task type leaves as Task has them (they do nothing), found when the type is
    // registered: the tree does not call them. A hook T or any class between overrides, or
    // one the lookup cannot name from here, counts as used.
    enum Hook : std::uint32_t { kOnAwake = 1, kOnStart = 2, kOnEnd = 4, kOnReset = 8, kOnBehaviorComplete = 16 };
    template <class T>
    static constexpr std::uint32_t TraitsOf() {
        std::uint32_t unused = 0;
        if constexpr (requires { { &T::OnAwake } -> std::same_as<void (Task::*)()>; }) unused |= kOnAwake;
        if constexpr (requires { { &T::OnStart } -> std::same_as<void (Task::*)()>; }) unused |= kOnStart;
        if constexpr (requires { { &T::OnEnd } -> std::same_as<void (Task::*)()>; }) unused |= kOnEnd;
        if constexpr (requires { { &T::OnReset } -> std::same_as<void (Task::*)()>; }) unused |= kOnReset;
        if constexpr (requires { { &T::OnBehaviorComplete } -> std::same_as<void (Task::*)()>; }) unused |= kOnBehaviorComplete;
        return unused;
    }

protected:
    Task() = default;

private:
    friend class BehaviorTree;
    template <TaskStatus Stop>
    friend class InOrderComposite;
    // Few members: a leaf's own fields then sit in the same cache line as its vtable pointer.
    BehaviorTree* owner_ = nullptr;
    // The task's entry in its tree's table; none before a tree is built with it.
    TaskState* state_ = nullptr;
    [[nodiscard]] bool Uses(Hook hook) const noexcept { return !state_ || (state_->unusedHooks & hook) == 0; }
};

// Does something; leaf task.
class Action : public Task {
public:
    static void Reflect(engine::TypeBuilder<Action>& type) { type.Name("bt.Action").Base<Task>(); }

protected:
    Action() = default;
};

// Tests something; leaf task answering Success or Failure.
class Conditional : public Task {
public:
    static void Reflect(engine::TypeBuilder<Conditional>& type) { type.Name("bt.Conditional").Base<Task>(); }

protected:
    Conditional() = default;
};

}  // namespace bt
