// One run of a schedule: its tasks in order with their waits, the notices, the run's log file.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "foundation/text/StringFormat.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "tools/TaskRunLog.h"
#include "tools/TaskRuntime.h"

using Morvant::Utility::StringFormat;

namespace {

// A name safe as one file name: no separators, control characters or dot-only names.
std::string FileNamePart(const std::string& name) {
    std::string out;
    for (const char c : name) {
        // The comparison needs the unsigned value: where `char` is signed, the bytes of a
        // multi-byte UTF-8 character are negative, would count as below 0x20 and would be
        // replaced.
        const auto u = static_cast<unsigned char>(c);
        out += (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f) ? '_' : c;
    }
    // An empty name becomes "_" and ".." becomes "_..".
    if (out.empty() || out.find_first_not_of('.') == std::string::npos) out = "_" + out;
    return out;
}

}  // namespace

std::string TaskRuntime::LogFilePath(const std::string& scheduleName, LocalTime end) {
    const engine::RuntimePlatform platform = engine::Application::platform();
    const bool desktopEditor = engine::Application::isEditor() &&
                               (platform == engine::RuntimePlatform::WindowsEditor || platform == engine::RuntimePlatform::OSXEditor);
    return engine::Application::dataPath() + (desktopEditor ? "/../../TaskLogs/" : "/../TaskLogs/") + FileNamePart(scheduleName) + "_" +
           FormatTime(end, "yyyyMMddHHmmss") + ".txt";
}

// Runs the tasks strictly one after another, each awaited before the next begins, and stops at the
// first failure. The closing notice and the log file follow in either case. The log text is shared
// with `runTask`, so the file holds one text for the whole run.
engine::Routine TaskRuntime::runSchedule(std::shared_ptr<ExecuteSchedule> schedule) {
    auto log = std::make_shared<std::string>();
    const LocalTime start = Now();
    const std::string started = StringFormat::Format("[{0}] 開始執行排程: [{1}]，開始時間: {2}", currentServerName(), schedule->name,
                                                     FormatTime(start, "yyyy-MM-dd HH-mm-ss"));
    AppendLine(*log, started);
    sendRemoteMessage(started);

    int32_t wait = 0;
    std::string prefix;
    for (std::size_t i = 0; i < schedule->tasks.size(); ++i) {
        const std::shared_ptr<ExecuteTask> task = schedule->tasks[i];
        // A skipped task leaves `wait` and `prefix` as they were. With A (wait 5), B disabled
        // (wait 30) and C, C starts 5 minutes after A and B's 30 never counts.
        if (!task || !task->enabled) continue;
        // The wait is served only when another enabled task is found, so a wait set on the last
        // one does not delay the end of the run.
        if (wait >= 1) {
            sendRemoteMessage(prefix + StringFormat::Format("將於 {0} 分鐘後執行下一個任務 {1}", wait, task->functionName));
            co_await engine::WaitForSeconds(static_cast<float>(wait) * 60.0f);
        }
        // Starts as false, so a task routine that ends without calling back counts as failed.
        auto result = std::make_shared<bool>(false);
        QueueTask queueTask{task, [result](bool succeeded) { *result = succeeded; }};
        const engine::RoutineHandle handle = engine::Routines::Start(*this, runTask(std::move(queueTask), log, &selectedSharedDatas()));
        co_await handle;
        if (!*result) {
            latestScheduleFailedMessage =
                StringFormat::Format("[{0}] 上一次排程執行失敗，排程名稱 [{1}]，請檢查 Log 記錄", currentServerName(), schedule->name);
            sendRemoteMessage(latestScheduleFailedMessage);
            break;
        }
        // `taskWaits` may be shorter than `tasks`; a missing entry means no wait.
        if (i < schedule->taskWaits.size() && schedule->taskWaits[i] >= 1) {
            wait = schedule->taskWaits[i];
            prefix = StringFormat::Format("[{0}] 任務 [{1}] 已執行完成，", currentServerName(), task->functionName);
        } else {
            wait = 0;
            prefix.clear();
        }
    }

    const LocalTime end = Now();
    // Whole seconds, cut off rather than rounded: 90.9 s is reported as 90.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(end - start).count();
    const std::string ended = StringFormat::Format("[{0}] 排程 [{1}] 執行完成，結束時間: {2}，共 {3} 秒鐘", currentServerName(), schedule->name,
                                                   FormatTime(end, "yyyy-MM-dd HH-mm-ss"), static_cast<int64_t>(seconds));
    AppendLine(*log, ended);
    sendRemoteMessage(ended);

    const std::filesystem::path path = LogFilePath(schedule->name, end);
    // With the error code this call does not throw when the folder cannot be made. The stream then
    // fails to open and ignores the write, so the single test at the end reports that case too.
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(log->data(), static_cast<std::streamsize>(log->size()));
    if (!out) engine::Debug::LogError("The run log " + path.string() + " cannot be written");
}
