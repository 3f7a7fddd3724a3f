#include "platform/behavior/Composites.h"

#include <algorithm>

namespace bt {

void Parallel::OnStart() {
    results_.assign(children().size(), TaskStatus::Inactive);
    failed_ = false;
}

void Parallel::OnChildExecuted(int childIndex, TaskStatus childStatus) {
    if (childIndex >= 0 && childIndex < static_cast<int>(results_.size())) results_[childIndex] = childStatus;
    if (childStatus == TaskStatus::Failure) failed_ = true;
}

TaskStatus Parallel::OverrideStatus(TaskStatus) {
    if (failed_) return TaskStatus::Failure;
    const bool all = std::all_of(results_.begin(), results_.end(), [](TaskStatus s) { return s == TaskStatus::Success; });
    return all ? TaskStatus::Success : TaskStatus::Running;
}

void Repeater::OnStart() {
    runs_ = 0;
    failed_ = false;
}

bool Repeater::CanExecute() {
    if (failed_) return false;
    return repeatForever.Value() || runs_ < count.Value();
}

void Repeater::OnChildExecuted(TaskStatus childStatus) {
    ++runs_;
    if (childStatus == TaskStatus::Failure && endOnFailure.Value()) failed_ = true;
}

TaskStatus Repeater::OverrideStatus(TaskStatus) {
    if (failed_) return TaskStatus::Failure;
    return CanExecute() ? TaskStatus::Running : TaskStatus::Success;
}

void Repeater::Reflect(engine::TypeBuilder<Repeater>& type) {
    type.Name("bt.Repeater").Base<Decorator>();
    type.Field("count", &Repeater::count);
    type.Field("repeatForever", &Repeater::repeatForever);
    type.Field("endOnFailure", &Repeater::endOnFailure);
}

}  // namespace bt
