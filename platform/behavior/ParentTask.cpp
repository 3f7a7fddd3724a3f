#include "platform/behavior/ParentTask.h"

#include <stdexcept>
#include <string>

namespace bt {

void ParentTask::AddChild(std::shared_ptr<Task> child) {
    if (!child) throw std::invalid_argument("a null child task");
    const int max = MaxChildren();
    if (max >= 0 && static_cast<int>(children_.size()) >= max)
        throw std::invalid_argument("the task takes at most " + std::to_string(max) + " children");
    children_.push_back(std::move(child));
}

void ParentTask::ReserveChildren(std::size_t count, const std::shared_ptr<engine::Arena>& arena) {
    if (!children_.empty()) throw std::logic_error("children are reserved before the first is added");
    ChildList room{engine::ArenaAllocator<std::shared_ptr<Task>>(arena)};
    room.reserve(count);
    children_ = std::move(room);
}

}  // namespace bt
