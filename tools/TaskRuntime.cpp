// The scheduler component: its records, its start and its per-frame pass over the schedules.
#include "tools/TaskRuntime.h"

#include <chrono>
#include <map>
#include <optional>

#include "foundation/text/StringFormat.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"

using Morvant::Utility::StringFormat;

namespace {

using namespace std::chrono_literals;

}  // namespace

void TaskRuntime::ExecuteTask::Reflect(engine::TypeBuilder<ExecuteTask>& b) {
    b.Name("TaskRuntime+ExecuteTask");
    b.Field("functionName", &ExecuteTask::functionName);
    b.Field("functionArguments", &ExecuteTask::functionArguments);
    b.Field("enabled", &ExecuteTask::enabled);
    b.Field("multiPlayerOption", &ExecuteTask::multiPlayerOption);
    b.Field("segmentId", &ExecuteTask::segmentId);
    b.Field("playersKey", &ExecuteTask::playersKey);
}

void TaskRuntime::ExecuteSchedule::Reflect(engine::TypeBuilder<ExecuteSchedule>& b) {
    b.Name("TaskRuntime+ExecuteSchedule");
    b.Field("name", &ExecuteSchedule::name);
    b.Field("tasks", &ExecuteSchedule::tasks);
    b.Field("taskWaits", &ExecuteSchedule::taskWaits);
    b.Field("scheduledStart", &ExecuteSchedule::scheduledStart);
    b.Field("scheduledDuration", &ExecuteSchedule::scheduledDuration);
}

void TaskRuntime::Reflect(engine::TypeBuilder<TaskRuntime>& b) { b.Name(std::string(kTypeFullName)); }

TaskRuntime::~TaskRuntime() = default;

// Resets the run state so that nothing left from an earlier start can fire, be deleted or be
// looked up. Settings that are already present are kept, and they must be in place before the two
// title records are filled from them.
void TaskRuntime::Start() {
    if (!settings) settings = TaskRuntimeSettings::Load();
    internalData = Data{std::nullopt, false, settings->internalTitle.TitleId, settings->internalTitle.DeveloperSecretKey};
    externalData = Data{std::nullopt, false, settings->externalTitle.TitleId, settings->externalTitle.DeveloperSecretKey};
    // -1 means that no deletion is pending, which is what ApplyPendingDeletion() tests.
    scheduleDeleteTemp = -1;
    taskDeleteTemp = -1;
    segmentIdsToLoad.clear();
    segmentPlayerCountToLoad.clear();
    segmentNames.clear();
    segmentPlayerCount.clear();
    foldouts.clear();
    executeImmediatelyAsks.clear();
    immediateQueueTasks.clear();
    latestNextExecuteTimes.clear();
    latestNextExecuteOneHourTimes.clear();
    latestNextExecuteFiveMinuteTimes.clear();
    runningTaskCoroutineCount = 0;
    runningTaskWithPlayerCount = 0;
    entityTokenExpiration = Now();
    quitFlag = 0;
    engine::Ref<TaskRuntime> self(this);
    // The handler holds a Ref and answers true once that no longer refers to a component, so a
    // removed scheduler does not block quitting.
    quitRequested_ = engine::Application::SubscribeWantsToQuit([self] { return !self || self->WantsToQuit(); });
}

// Carries out one deletion request on the edited schedules: the whole schedule if taskDeleteTemp
// is -1, otherwise a single task. Without edited schedules the request stays pending.
void TaskRuntime::ApplyPendingDeletion() {
    if (!editingData || !editingData->schedules || scheduleDeleteTemp == -1) return;
    Schedules& schedules = *editingData->schedules;
    if (scheduleDeleteTemp >= 0 && static_cast<std::size_t>(scheduleDeleteTemp) < schedules.size()) {
        const auto at = schedules.begin() + scheduleDeleteTemp;
        if (taskDeleteTemp == -1) {
            schedules.erase(at);
        } else {
            ExecuteSchedule& schedule = **at;
            if (taskDeleteTemp >= 0 && static_cast<std::size_t>(taskDeleteTemp) < schedule.tasks.size())
                schedule.tasks.erase(schedule.tasks.begin() + taskDeleteTemp);
            // The wait erased is the one an index below the task: deleting task 2 erases wait 1,
            // and deleting task 0 erases none.
            if (taskDeleteTemp >= 1 && static_cast<std::size_t>(taskDeleteTemp - 1) < schedule.taskWaits.size())
                schedule.taskWaits.erase(schedule.taskWaits.begin() + (taskDeleteTemp - 1));
        }
    }
    // Both indexes are reset even if they were out of range, so a bad request is dropped instead
    // of being retried each frame.
    taskDeleteTemp = -1;
    scheduleDeleteTemp = -1;
}

// Compares the times recorded by the previous pass with now, then records the upcoming ones. The
// first pass for a schedule therefore only records. The tables are keyed by the shared pointer, so
// another object with the same contents starts afresh.
void TaskRuntime::ScheduleOne(const std::shared_ptr<ExecuteSchedule>& schedule, LocalTime now) {
    const std::optional<LocalTime> next = NextOccurrence(*schedule, now);
    if (!next) {
        // emplace succeeds only for a new key, so the warning is not repeated every frame.
        if (invalidReported_.emplace(schedule.get(), true).second)
            engine::Debug::LogWarning("The schedule [" + schedule->name + "] is not run: its period must be at least 1 day and its start a date of years 1 to 9999");
        return;
    }
    const LocalTime start = convertToDateTime(schedule->scheduledStart);
    // The notices are occurrences of a start moved earlier: a daily start at 10:00 gives notices
    // at 09:00 and 09:55. If the moved start has no occurrence, the run time itself is used.
    const LocalTime hourNotice = NextOccurrence(start - 1h, schedule->scheduledDuration, now).value_or(*next);
    const LocalTime fiveNotice = NextOccurrence(start - 5min, schedule->scheduledDuration, now).value_or(*next);
    // A time recorded by an earlier pass that has now passed fires once.
    auto passed = [&](std::map<std::shared_ptr<ExecuteSchedule>, LocalTime>& table, LocalTime upcoming) {
        const auto it = table.find(schedule);
        // With 10:00 recorded, a pass at 10:00:01 whose upcoming time is 10:00 tomorrow fires. If
        // upcoming equals now, nothing fires yet, and a later pass does it. A long pause spanning
        // several occurrences still fires once.
        const bool fire = it != table.end() && it->second <= now && now < upcoming;
        table[schedule] = upcoming;
        return fire;
    };
    if (passed(latestNextExecuteOneHourTimes, hourNotice))
        sendRemoteMessage(StringFormat::Format("[{0}] 排程 [{1}] 將於 1 小時後開始執行", currentServerName(), schedule->name));
    if (passed(latestNextExecuteFiveMinuteTimes, fiveNotice))
        sendRemoteMessage(StringFormat::Format("[{0}] 排程 [{1}] 將於 5 分鐘後開始執行", currentServerName(), schedule->name));
    // The run is started and not waited for, so the remaining schedules are still checked in this
    // pass.
    if (passed(latestNextExecuteTimes, *next)) engine::Routines::Start(*this, runSchedule(schedule));
}

void TaskRuntime::Update() {
    Data& data = selectedData();
    if (!data.schedules) {
        // Until schedules are present, nothing further down runs, including queued tasks. A load
        // starts only if none is under way and the retry time has come.
        if (!data.loadingSchedulesFlag && Now() >= loadRetryAt_) engine::Routines::Start(*this, loadSchedules(server()));
        return;
    }
    // Comes before the save below, so that a deletion requested earlier is already in the saved
    // copy.
    ApplyPendingDeletion();
    if (editDataSaveFlag && editMode == 1) {
        // Cleared first, so one request starts at most one save.
        editDataSaveFlag = false;
        if (editingData && editingData->schedules && !editDataUploadFlag)
            engine::Routines::Start(*this, saveSchedules(server(), CopySchedules(*editingData->schedules)));
    }
    // At most one lookup starts in a pass, and none while the flag is set. Player counts wait
    // until segmentIdsToLoad is empty.
    if (!segmentIdToLoadCountFlag) {
        if (!segmentIdsToLoad.empty())
            engine::Routines::Start(*this, lookUpSegment(segmentIdsToLoad.front(), true));
        else if (!segmentPlayerCountToLoad.empty())
            engine::Routines::Start(*this, lookUpSegment(segmentPlayerCountToLoad.front(), false));
    }
    // Read once, so every schedule in this pass is judged against the same moment.
    const LocalTime now = Now();
    const Schedules schedules = *data.schedules;  // a run started below may not change the walk
    for (const auto& schedule : schedules)
        if (schedule) ScheduleOne(schedule, now);
    // Each task leaves the queue before its run starts, so a run may add tasks safely to the
    // loop's state; those are picked up in the same pass.
    while (!immediateQueueTasks.empty()) {
        QueueTask queueTask = std::move(immediateQueueTasks.front());
        immediateQueueTasks.pop_front();
        engine::Routines::Start(*this, runTask(std::move(queueTask), nullptr, &selectedSharedDatas()));
    }
}
