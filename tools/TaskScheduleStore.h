#pragma once

#include <filesystem>
#include <string>

#include "tools/TaskRuntime.h"

// Where the operator scheduler keeps each data set's schedules: one JSON file per data set
// ("TaskSchedules/internal.json", "TaskSchedules/external.json") in the private data folder,
// written whole through a temporary file so a failed save leaves the old one.
class TaskScheduleStore {
public:
    [[nodiscard]] static std::filesystem::path FilePath(int32_t dataSet);
    // The schedules of the file; an empty list when there is no file yet. False, with the
    // reason in `error`, for a file that cannot be read or is not a list of schedules.
    static bool Load(int32_t dataSet, TaskRuntime::Schedules& schedules, std::string& error);
    static bool Save(int32_t dataSet, const TaskRuntime::Schedules& schedules, std::string& error);

    // The JSON text of schedules, and back (throws typedjson::JsonException on bad text).
    [[nodiscard]] static std::string ToJson(const TaskRuntime::Schedules& schedules);
    [[nodiscard]] static TaskRuntime::Schedules FromJson(const std::string& text);
    // The schedule and task records in the type registry the JSON serializer reads (idempotent;
    // part of the tool types).
    static void RegisterRecords();
};
