// The scheduler's queue of tasks run at once, and deep copies of schedules.
#include <memory>

#include "platform/sdk/json/JsonSerializer.h"
#include "tools/TaskRuntime.h"
#include "tools/TaskScheduleStore.h"

TaskRuntime::Schedules TaskRuntime::CopySchedules(const Schedules& schedules) {
    return TaskScheduleStore::FromJson(TaskScheduleStore::ToJson(schedules));
}

void TaskRuntime::pushExecuteTaskToQueue(const ExecuteTask& task, std::function<void(bool)> callback) {
    auto copy = typedjson::JsonSerializer::Deserialize<std::shared_ptr<ExecuteTask>>(
        typedjson::JsonSerializer::Serialize(std::make_shared<ExecuteTask>(task)));
    immediateQueueTasks.push_back({std::move(copy), std::move(callback)});
}
