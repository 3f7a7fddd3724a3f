#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/behavior/TaskStatus.h"

namespace bt {

class Task;

// How the tree runs a task, found when the tree is built: a leaf without OnStart and OnEnd of
// its own takes the shortest path; a Sequence or Selector exactly (no subclass) runs inline
// without the hooks it leaves as they are, in a loop of its own when all its children are
// plain leaves; any other parent through its hooks.
enum class TaskKind : std::uint8_t {
    PlainLeaf,
    Leaf,
    Parent,
    // The in-order kinds, last.
    Sequence,
    Selector,
    SequenceOfPlainLeaves,
    SelectorOfPlainLeaves
};

// The run state of one task of a tree. The tree keeps one per task in a table in depth-first
// order (a task's descendants follow its entry), which its tick walks without touching the
// parent tasks; a task reads its own entry through a pointer. The table is made in the arena
// of the tree's tasks, so it lasts as long as any of them.
struct TaskState {
    // At most this many tasks in a tree: an entry takes 16 bytes.
    static constexpr std::size_t kMaxTasks = 0xffff;

    Task* task = nullptr;
    // Entries of the task and its descendants: the next sibling's entry is this + subtree.
    std::uint16_t subtree = 1;
    // An in-order composite's place in its run: the child it runs next (from 0) and the last
    // child result (Inactive before any).
    std::uint16_t childIndex = 0;
    std::uint8_t childResult = 0;
    // Running exactly while the tree has started the task and not yet ended it.
    std::uint8_t status = 0;
    TaskKind kind = TaskKind::Leaf;
    std::uint8_t unusedHooks = 0;  // Task::Hook bits of the hooks the type leaves as Task has them

    [[nodiscard]] TaskStatus Status() const noexcept { return static_cast<TaskStatus>(status); }
    void SetStatus(TaskStatus value) noexcept { status = static_cast<std::uint8_t>(value); }
    [[nodiscard]] TaskStatus ChildResult() const noexcept { return static_cast<TaskStatus>(childResult); }
    void SetChildResult(TaskStatus value) noexcept { childResult = static_cast<std::uint8_t>(value); }
    // The entry of the next sibling (or the end of the parent's children).
    [[nodiscard]] TaskState* Next() noexcept { return this + subtree; }
};

}  // namespace bt
