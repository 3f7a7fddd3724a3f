#pragma once

namespace bt {

// Result of a task's update; Inactive for a task that has not run.
enum class TaskStatus { Inactive = 0, Failure = 1, Success = 2, Running = 3 };

}  // namespace bt
