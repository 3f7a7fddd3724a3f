#include "foundation/Executor.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace Project {

Executor::Executor() : self_(std::make_shared<Executor*>(this)) {}

Executor::~Executor() = default;

template <class Start>
void Executor::StartGuarded(Start&& start) {
    const uint64_t finishedBefore = finishedItems_;
    try {
        start();
    } catch (...) {
        if (finishedItems_ == finishedBefore) isRunning_ = false;
        throw;
    }
}

void Executor::CheckExecutor(const std::shared_ptr<Executor>& executor) const {
    if (!executor) throw std::invalid_argument("Executor: a null executor cannot be queued");
    if (executor.get() == this) throw std::invalid_argument("Executor: an executor cannot run inside itself");
}

void Executor::AppendAction(Action action) {
    if (!action) throw std::invalid_argument("Executor: an empty action cannot be queued");
    queue_.emplace_back(std::move(action));
}

void Executor::AppendExecutor(std::shared_ptr<Executor> executor) {
    CheckExecutor(executor);
    queue_.emplace_back(std::move(executor));
}

void Executor::JoinAction(Action action) {
    if (!action) throw std::invalid_argument("Executor: an empty action cannot be queued");
    Join(Member(std::move(action)));
}

void Executor::JoinExecutor(std::shared_ptr<Executor> executor) {
    CheckExecutor(executor);
    Join(Member(std::move(executor)));
}

void Executor::Join(Member member) {
    if (!queue_.empty()) {
        if (auto* head = std::get_if<std::shared_ptr<Group>>(&queue_.front())) {
            const std::shared_ptr<Group> group = *head;
            group->push_back(member);
            const auto flags = executeFlags_.find(group.get());
            // A member joining a running group starts beside the others and is waited for.
            if (isRunning_ && flags != executeFlags_.end()) {
                flags->second.push_back(false);
                const auto key = static_cast<int32_t>(group->size() - 1);
                StartGuarded([&] { StartMember(member, key); });
            }
            return;
        }
    }
    queue_.emplace_back(std::make_shared<Group>(Group{std::move(member)}));
}

void Executor::Run(Callback onAllComplete) {
    onAllComplete_ = std::move(onAllComplete);
    StartNext();
}

void Executor::StartNext() {
    if (isRunning_) return;
    if (queue_.empty()) {
        if (onAllComplete_) {
            const Callback callback = onAllComplete_;
            callback();
        }
        return;
    }
    // Marked before the calls, so a Run from inside a step does not start the item twice.
    isRunning_ = true;
    // A copy: a step that completes at once removes the item while it still runs.
    const Item head = queue_.front();
    StartGuarded([&] {
        if (const auto* group = std::get_if<std::shared_ptr<Group>>(&head)) {
            const std::shared_ptr<Group> members = *group;
            const std::size_t count = members->size();
            executeFlags_[members.get()] = std::vector<bool>(count, false);
            for (std::size_t i = 0; i < count; ++i) {
                const Member member = (*members)[i];
                StartMember(member, static_cast<int32_t>(i));
            }
        } else if (const auto* executor = std::get_if<std::shared_ptr<Executor>>(&head)) {
            StartMember(Member(*executor), 0);
        } else {
            std::get<Action>(head)(0);
        }
    });
}

void Executor::StartMember(const Member& member, int32_t key) {
    if (const auto* action = std::get_if<Action>(&member)) {
        (*action)(key);
        return;
    }
    const std::shared_ptr<Executor> executor = std::get<std::shared_ptr<Executor>>(member);
    executor->Run([parent = std::weak_ptr<Executor*>(self_), key] {
        if (const auto self = parent.lock()) (*self)->Complete(key);
    });
}

void Executor::Complete(int32_t key) {
    if (queue_.empty()) return;
    if (const auto* head = std::get_if<std::shared_ptr<Group>>(&queue_.front())) {
        const auto flags = executeFlags_.find(head->get());
        if (flags == executeFlags_.end()) throw std::out_of_range("Executor: the head group has not been started");
        std::vector<bool>& done = flags->second;
        if (key < 0 || static_cast<std::size_t>(key) >= done.size())
            throw std::out_of_range("Executor: the head group has no member " + std::to_string(key));
        done[static_cast<std::size_t>(key)] = true;
        if (std::find(done.begin(), done.end(), false) != done.end()) return;
        executeFlags_.erase(flags);
    }
    queue_.pop_front();
    ++finishedItems_;
    isRunning_ = false;
    StartNext();
}

}  // namespace Project
