#include "platform/behavior/Task.h"

#include "platform/behavior/BehaviorTree.h"

namespace bt {

TaskStatus Task::OnUpdate() { return TaskStatus::Success; }

engine::GameObject* Task::gameObject() const { return owner_ ? owner_->gameObject() : nullptr; }

engine::Transform* Task::transform() const { return owner_ ? owner_->transform() : nullptr; }

}  // namespace bt
