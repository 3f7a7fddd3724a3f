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

}  // namespace bt
