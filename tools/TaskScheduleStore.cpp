/*
 * Turns schedules into JSON text and back, and keeps that text in one file per data set. Load and
 * Save both take their path from FilePath, so they agree on the file, and both go through the JSON
 * pair FromJson and ToJson. The serializer works from the type registry, so RegisterRecords has to
 * run before either. File errors come back as false with a message naming the path.
 */
#include "tools/TaskScheduleStore.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/Application.h"
#include "platform/core/TypeRegistry.h"
#include "platform/sdk/json/JsonSerializer.h"

// Any data set other than 0 maps to the external file.
std::filesystem::path TaskScheduleStore::FilePath(int32_t dataSet) {
    return std::filesystem::path(engine::Application::persistentDataPath()) / "TaskSchedules" /
           (dataSet == 0 ? "internal.json" : "external.json");
}

void TaskScheduleStore::RegisterRecords() {
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<TaskRuntime::ExecuteTask>();
    registry.Register<TaskRuntime::ExecuteSchedule>();
}

std::string TaskScheduleStore::ToJson(const TaskRuntime::Schedules& schedules) {
    return typedjson::JsonSerializer::Serialize(schedules);
}

TaskRuntime::Schedules TaskScheduleStore::FromJson(const std::string& text) {
    TaskRuntime::Schedules schedules = typedjson::JsonSerializer::Deserialize<TaskRuntime::Schedules>(text);
    // A null entry in the file stands for nothing.
    std::erase(schedules, nullptr);
    // Must follow the erase above, since it dereferences every schedule left in the list.
    for (auto& schedule : schedules) std::erase(schedule->tasks, nullptr);
    return schedules;
}

bool TaskScheduleStore::Load(int32_t dataSet, TaskRuntime::Schedules& schedules, std::string& error) {
    const std::filesystem::path path = FilePath(dataSet);
    std::error_code code;
    if (!std::filesystem::exists(path, code)) {
        schedules.clear();
        return true;
    }
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot be opened");
        // The caller's list is assigned only after the whole text has parsed, so a failed load
        // leaves it as it was.
        schedules = FromJson(std::string(std::istreambuf_iterator<char>(in), {}));
        return true;
    } catch (const std::exception& e) {
        error = "The schedules file " + path.string() + " is not readable: " + e.what();
        return false;
    }
}

bool TaskScheduleStore::Save(int32_t dataSet, const TaskRuntime::Schedules& schedules, std::string& error) {
    const std::filesystem::path path = FilePath(dataSet);
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    std::filesystem::path temporary = path;
    // Placed next to the real file, so the rename stays within one folder and swaps the whole file
    // at once.
    temporary += ".tmp";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        const std::string text = ToJson(schedules);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) {
            error = "The schedules file " + path.string() + " cannot be written";
            return false;
        }
    }
    ::chmod(temporary.c_str(), 0600);
    std::filesystem::rename(temporary, path, code);
    if (code) {
        error = "The schedules file " + path.string() + " cannot be replaced: " + code.message();
        return false;
    }
    return true;
}
