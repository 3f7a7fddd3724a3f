#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace Project {

// Runs a queue of asynchronous steps one after another. A queue item is a step, a nested
// executor (one step of its own queue) or a group of steps and executors that run side by
// side. Every started step is told its completion key (its index in its group, else 0) and
// reports back through Complete(key), at once or later. Main thread only.
//
// A step's exception reaches the caller of the Run or Complete that started it; the executor
// then stays at that item, not running, and a later Run starts the item again.
class Executor {
public:
    using Action = std::function<void(int32_t key)>;
    using Callback = std::function<void()>;

    Executor();
    ~Executor();
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;

    // New items at the tail. An empty action, a null executor or the executor itself throws
    // std::invalid_argument.
    void AppendAction(Action action);
    void AppendExecutor(std::shared_ptr<Executor> executor);
    // When the head item is a group: adds the member to it (a group already running starts
    // the member at once and waits for it too); otherwise a new group of the member alone at
    // the tail.
    void JoinAction(Action action);
    void JoinExecutor(std::shared_ptr<Executor> executor);

    // Stores the callback (replacing an earlier one; it runs each time the queue runs empty)
    // and starts the head item unless one is running.
    void Run(Callback onAllComplete = {});
    // The member `key` of the head item has finished. Nothing when the queue is empty. A key
    // outside the head group, or a group that was never started, throws std::out_of_range.
    void Complete(int32_t key);

    [[nodiscard]] bool isRunning() const noexcept { return isRunning_; }
    [[nodiscard]] std::size_t queueCount() const noexcept { return queue_.size(); }

private:
    using Member = std::variant<Action, std::shared_ptr<Executor>>;
    using Group = std::vector<Member>;
    using Item = std::variant<Action, std::shared_ptr<Executor>, std::shared_ptr<Group>>;

    void CheckExecutor(const std::shared_ptr<Executor>& executor) const;
    void Join(Member member);
    void StartNext();
    void StartMember(const Member& member, int32_t key);
    // Runs `start` for the head item; when it throws before the head moved on, the executor
    // stays at the head, not running.
    template <class Start>
    void StartGuarded(Start&& start);

    std::deque<Item> queue_;
    Callback onAllComplete_;
    bool isRunning_ = false;
    uint64_t finishedItems_ = 0;
    // Per started group, one flag per member: set when that member completed.
    std::map<const Group*, std::vector<bool>> executeFlags_;
    // Nested executors report through this token, so a parent that is gone is never called.
    std::shared_ptr<Executor*> self_;
};

}  // namespace Project
