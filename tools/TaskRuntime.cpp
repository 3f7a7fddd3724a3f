#include "tools/TaskRuntime.h"

#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

#include "foundation/text/DateTime.h"
#include "foundation/text/StringFormat.h"
#include "login/PlayFabFunctionAPI.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/SystemInfo.h"
#include "platform/net/EndpointPolicy.h"
#include "platform/net/WebRequest.h"
#ifdef BG_ADMIN_API
#include "platform/sdk/admin/PlayFabAdminAPI.h"
#endif
#include "platform/sdk/backend/PlayFabException.h"
#include "platform/sdk/backend/PlayFabSettings.h"
#include "platform/sdk/json/JsonSerializer.h"
#include "tools/TaskScheduleStore.h"

using Morvant::Utility::StringFormat;

namespace {

using namespace std::chrono_literals;
using LocalTime = TaskRuntime::LocalTime;

// The calendar's years 1 to 9999, in seconds from 1970-01-01.
constexpr int64_t kFirstSecond = -62135596800LL;
constexpr int64_t kLastSecond = 253402300799LL;
constexpr const char* kLineBreak = "\n";
// How long an administrative sign-in is trusted before the next call signs in again.
constexpr auto kEntityTokenLife = 1h;
// A data set whose sign-in or load failed is tried again after this long.
constexpr auto kLoadRetry = 60s;

TaskRuntime::LocalClock& ClockSlot() {
    static TaskRuntime::LocalClock clock;
    return clock;
}

LocalTime SystemLocalNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return std::chrono::floor<std::chrono::milliseconds>(now) + std::chrono::seconds(local.tm_gmtoff);
}

// Posts a notice; `done` is set once the request has finished, whatever its outcome.
void SendNotice(net::WebRequest request, int timeoutSeconds, std::shared_ptr<bool> done) {
    request.SetTimeout(std::max(1, timeoutSeconds));
    request.Send([done](const net::WebResponse&) { *done = true; });
}

// A name safe as one file name: no separators, control characters or dot-only names.
std::string FileNamePart(const std::string& name) {
    std::string out;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        out += (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f) ? '_' : c;
    }
    if (out.empty() || out.find_first_not_of('.') == std::string::npos) out = "_" + out;
    return out;
}

void AppendLine(std::string& log, const std::string& line) {
    log += line;
    log += kLineBreak;
}

}  // namespace

struct TaskRuntime::CallOutcome {
    bool done = false;
    std::optional<playfab::ExecuteFunctionResult> result;
    std::optional<playfab::PlayFabError> error;
};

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

TaskRuntime::~TaskRuntime() {
    if (quitHooked_) engine::Application::RemoveWantsToQuit(quitToken_);
}

// ---- data sets ----

int32_t TaskRuntime::server() {
    if (server_ == -1) server_ = engine::PlayerPrefs::HasKey("server") ? engine::PlayerPrefs::GetInt("server") : 0;
    return server_;
}

void TaskRuntime::server(int32_t value) {
    server_ = value;
    engine::PlayerPrefs::SetInt("server", value);
}

std::string TaskRuntime::ServerName(int32_t server) { return server == 0 ? "美版內部" : "美版正式"; }

std::string TaskRuntime::currentServerName() { return ServerName(server()); }

TaskRuntime::Data& TaskRuntime::selectedData() { return server() == 0 ? internalData : externalData; }

TaskRuntime::SharedDatas& TaskRuntime::selectedSharedDatas() { return server() == 0 ? internalSharedDatas : externalSharedDatas; }

void TaskRuntime::resetPlayFabSettings(const Data& data) { resetPlayFabSettings(data.TitleId, data.DeveloperSecretKey); }

void TaskRuntime::resetPlayFabSettings(const std::string& titleId, const std::string& developerSecretKey) {
#ifdef BG_ADMIN_API
    playfab::PlayFabAdminAPI::ResetSettings(titleId, developerSecretKey);
#else
    (void)developerSecretKey;
#endif
    playfab::PlayFabSettings::staticSettings().TitleId = titleId;
}

// ---- time ----

void TaskRuntime::SetLocalClock(LocalClock clock) { ClockSlot() = std::move(clock); }

TaskRuntime::LocalTime TaskRuntime::Now() { return ClockSlot() ? ClockSlot()() : SystemLocalNow(); }

TaskRuntime::LocalTime TaskRuntime::convertToDateTime(int64_t timestamp) {
    return LocalTime{} + std::chrono::seconds(std::clamp(timestamp, kFirstSecond, kLastSecond));
}

std::string TaskRuntime::FormatTime(LocalTime time, std::string_view format) {
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss clock(time - day);
    try {
        return Morvant::Utility::DateTime(static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                                          static_cast<int>(unsigned(date.day())), static_cast<int>(clock.hours().count()),
                                          static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()),
                                          static_cast<int>(clock.subseconds().count()))
            .ToString(format);
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<TaskRuntime::LocalTime> TaskRuntime::NextOccurrence(LocalTime start, int32_t periodDays, LocalTime now) {
    if (periodDays < 1) return std::nullopt;
    const std::chrono::milliseconds period = std::chrono::days(periodDays);
    if (now > start) start += period * ((now - start + period - 1ms) / period);
    if (start > LocalTime{} + std::chrono::seconds(kLastSecond)) return std::nullopt;
    return start;
}

std::optional<TaskRuntime::LocalTime> TaskRuntime::NextOccurrence(const ExecuteSchedule& schedule, LocalTime now) {
    if (schedule.scheduledStart < kFirstSecond || schedule.scheduledStart > kLastSecond) return std::nullopt;
    return NextOccurrence(convertToDateTime(schedule.scheduledStart), schedule.scheduledDuration, now);
}

// ---- notices ----

void TaskRuntime::sendRemoteMessage(const std::string& message) {
    if (server() != 0)
        engine::Routines::Start(*this, sendDiscordMessageCorutine(message));
    else
        engine::Debug::Log(message);
}

engine::Routine TaskRuntime::sendDiscordMessageCorutine(std::string message) {
    const std::string url = settings ? settings->webhookUrl : std::string();
    if (url.empty() || !net::EndpointPolicy::IsAllowed(url)) {
        engine::Debug::LogWarning("No usable chat webhook address is set (it must be https); the notice is dropped");
        co_return;
    }
    auto done = std::make_shared<bool>(false);
    SendNotice(net::WebRequest::PostForm(url, {{"content", message}}), settings->noticeTimeoutSeconds, done);
    engine::RoutineWaitUntil until{[done] { return *done; }};
    co_await until;
}

engine::Routine TaskRuntime::sendLineMessageCorutine(std::string message) {
    const std::string url = settings ? settings->notifyUrl : std::string();
    if (url.empty() || !net::EndpointPolicy::IsAllowed(url) || settings->notifyToken.empty()) {
        engine::Debug::LogWarning("No usable notification service address and token are set; the notice is dropped");
        co_return;
    }
    auto done = std::make_shared<bool>(false);
    net::WebRequest request = net::WebRequest::PostForm(url, {{"message", message}});
    request.SetRequestHeader("Authorization", "Bearer " + settings->notifyToken);
    SendNotice(std::move(request), settings->noticeTimeoutSeconds, done);
    engine::RoutineWaitUntil until{[done] { return *done; }};
    co_await until;
}

// ---- queue and copies ----

TaskRuntime::Schedules TaskRuntime::CopySchedules(const Schedules& schedules) {
    return TaskScheduleStore::FromJson(TaskScheduleStore::ToJson(schedules));
}

void TaskRuntime::pushExecuteTaskToQueue(const ExecuteTask& task, std::function<void(bool)> callback) {
    TaskScheduleStore::RegisterRecords();
    auto copy = typedjson::JsonSerializer::Deserialize<std::shared_ptr<ExecuteTask>>(
        typedjson::JsonSerializer::Serialize(std::make_shared<ExecuteTask>(task)));
    immediateQueueTasks.push_back({std::move(copy), std::move(callback)});
}

// ---- backend calls ----

void TaskRuntime::ExecuteFunction(const playfab::ExecuteFunctionRequest& request,
                                  std::function<void(const playfab::ExecuteFunctionResult&)> onSuccess,
                                  std::function<void(const playfab::PlayFabError&)> onFailed) {
    ExecuteFunctionInternal(request, std::move(onSuccess), std::move(onFailed), 0);
}

void TaskRuntime::ExecuteFunctionInternal(const playfab::ExecuteFunctionRequest& request,
                                          std::function<void(const playfab::ExecuteFunctionResult&)> onSuccess,
                                          std::function<void(const playfab::PlayFabError&)> onFailed, int32_t retryCount) {
    engine::Ref<TaskRuntime> self(this);
    auto onError = [self, request, onSuccess, onFailed, retryCount](const playfab::PlayFabError& error) {
        const int32_t count = retryCount + 1;
        if (self && count < kMaxFunctionCalls) {
            self->ExecuteFunctionInternal(request, onSuccess, onFailed, count);
        } else if (onFailed) {
            onFailed(error);
        }
    };
    try {
        Project::PlayFabFunctionAPI::ExecuteFunction(request, onSuccess, onError);
    } catch (const playfab::PlayFabException& e) {
        // Not signed in: nothing was sent, so no retry can help.
        playfab::PlayFabError error;
        error.ErrorMessage = e.what();
        if (onFailed) onFailed(error);
    }
}

engine::Routine TaskRuntime::callFunction(playfab::ExecuteFunctionRequest request, std::shared_ptr<CallOutcome> outcome) {
    ExecuteFunction(
        request,
        [outcome](const playfab::ExecuteFunctionResult& result) {
            outcome->result = result;
            outcome->done = true;
        },
        [outcome](const playfab::PlayFabError& error) {
            outcome->error = error;
            outcome->done = true;
        });
    engine::RoutineWaitUntil until{[outcome] { return outcome->done; }};
    co_await until;
}

engine::Routine TaskRuntime::ensureSignedIn(int32_t dataSet, std::shared_ptr<bool> signedIn) {
    Data& data = DataSet(dataSet);
    if (signedInTitle_ == data.TitleId && !data.TitleId.empty() && Now() < entityTokenExpiration) {
        *signedIn = true;
        co_return;
    }
    resetPlayFabSettings(data);
    auto done = std::make_shared<bool>(false);
    auto failure = std::make_shared<std::string>();
#ifndef BG_ADMIN_API
    *failure = "this build has no administrative interface";
    *done = true;
#else
    try {
        playfab::PlayFabAdminAPI::GetEntityToken([done](const playfab::EntityTokenResponse&) { *done = true; },
                                                 [done, failure](const playfab::PlayFabError& error) {
                                                     *failure = error.ErrorMessage.empty() ? "error " + std::to_string(static_cast<int>(error.Error))
                                                                                           : error.ErrorMessage;
                                                     *done = true;
                                                 });
    } catch (const playfab::PlayFabException& e) {
        *failure = e.what();
        *done = true;
    }
#endif
    engine::RoutineWaitUntil until{[done] { return *done; }};
    co_await until;
    if (!failure->empty()) {
        engine::Debug::LogError("The administrative sign-in of " + ServerName(dataSet) + " failed: " + *failure);
        signedInTitle_.clear();
        *signedIn = false;
        co_return;
    }
    signedInTitle_ = data.TitleId;
    entityTokenExpiration = Now() + kEntityTokenLife;
    *signedIn = true;
}

// ---- schedule store ----

engine::Routine TaskRuntime::loadSchedules(int32_t dataSet) {
    Data& data = DataSet(dataSet);
    data.loadingSchedulesFlag = true;
    auto signedIn = std::make_shared<bool>(false);
    const engine::RoutineHandle handle = engine::Routines::Start(*this, ensureSignedIn(dataSet, signedIn));
    co_await handle;
    data.loadingSchedulesFlag = false;
    Schedules schedules;
    std::string error;
    if (!*signedIn || !TaskScheduleStore::Load(dataSet, schedules, error)) {
        if (!error.empty()) engine::Debug::LogError(error);
        loadRetryAt_ = Now() + kLoadRetry;
        co_return;
    }
    data.schedules = std::move(schedules);
}

engine::Routine TaskRuntime::saveSchedules(int32_t dataSet, Schedules schedules) {
    editDataUploadFlag = true;
    auto signedIn = std::make_shared<bool>(false);
    const engine::RoutineHandle handle = engine::Routines::Start(*this, ensureSignedIn(dataSet, signedIn));
    co_await handle;
    std::string error;
    if (*signedIn && TaskScheduleStore::Save(dataSet, schedules, error)) {
        DataSet(dataSet).schedules = std::move(schedules);
    } else if (!error.empty()) {
        engine::Debug::LogError(error);
    }
    editDataUploadFlag = false;
}

// ---- segment lookup ----

engine::Routine TaskRuntime::segmentPlayers(std::string segmentId, std::shared_ptr<std::optional<std::vector<std::string>>> players,
                                            std::shared_ptr<std::string> name) {
    auto arguments = engine::Value::NewTable();
    arguments.AsTable()->set("SegmentId", engine::Value(segmentId));
    playfab::ExecuteFunctionRequest request;
    request.FunctionName = kSegmentFunction;
    request.FunctionParameter = arguments;
    request.GeneratePlayStreamEvent = true;
    auto outcome = std::make_shared<CallOutcome>();
    const engine::RoutineHandle handle = engine::Routines::Start(*this, callFunction(request, outcome));
    co_await handle;
    if (!outcome->result || outcome->result->Error) co_return;
    const engine::Value& result = outcome->result->FunctionResult;
    if (!result.IsTable()) co_return;
    const auto& table = *result.AsTable();
    if (const engine::Value* segmentName = table.get("SegmentName"); segmentName && segmentName->IsString()) *name = segmentName->AsString();
    const engine::Value* ids = table.get("PlayerIds");
    if (!ids || !ids->IsList()) co_return;
    std::vector<std::string> list;
    for (const engine::Value& id : *ids->AsList())
        if (id.IsString()) list.push_back(id.AsString());
    *players = std::move(list);
}

engine::Routine TaskRuntime::lookUpSegment(std::string segmentId, bool names) {
    segmentIdToLoadCountFlag = true;
    auto players = std::make_shared<std::optional<std::vector<std::string>>>();
    auto name = std::make_shared<std::string>();
    const engine::RoutineHandle handle = engine::Routines::Start(*this, segmentPlayers(segmentId, players, name));
    co_await handle;
    if (names) {
        std::erase(segmentIdsToLoad, segmentId);
        segmentNames[segmentId] = name->empty() ? segmentId : *name;
    }
    std::erase(segmentPlayerCountToLoad, segmentId);
    segmentPlayerCount[segmentId] = *players ? static_cast<int32_t>((*players)->size()) : -1;
    segmentIdToLoadCountFlag = false;
}

// ---- task body ----

engine::Routine TaskRuntime::runTask(QueueTask queueTask, std::shared_ptr<std::string> totalLog, SharedDatas* sharedDatas) {
    ++runningTaskCoroutineCount;
    const bool immediate = !totalLog;
    if (immediate) totalLog = std::make_shared<std::string>();
    const int32_t dataSet = server();
    const std::shared_ptr<ExecuteTask> task = queueTask.task;
    const std::string function = task ? task->functionName : std::string();
    bool ok = false;
    std::string failure;

    engine::Value arguments;
    std::optional<std::vector<std::string>> players;  // none: once for the title
    bool playerSet = false;
    if (!task) {
        failure = "no task";
    } else {
        try {
            if (!task->functionArguments.empty())
                arguments = typedjson::JsonSerializer::Deserialize<engine::Value>(task->functionArguments);
            if (!arguments.IsAbsent() && !arguments.IsTable() && task->multiPlayerOption == 1)
                failure = "the arguments of a per-player task must be a JSON object";
        } catch (const std::exception& e) {
            failure = std::string("the arguments are not JSON: ") + e.what();
        }
    }
    auto signedIn = std::make_shared<bool>(false);
    if (failure.empty()) {
        const engine::RoutineHandle handle = engine::Routines::Start(*this, ensureSignedIn(dataSet, signedIn));
        co_await handle;
        if (!*signedIn) failure = "the administrative sign-in failed";
    }
    if (failure.empty()) {
        if (task->multiPlayerOption == 0 && !task->segmentId.empty()) {
            playerSet = true;
            auto list = std::make_shared<std::optional<std::vector<std::string>>>();
            const engine::RoutineHandle handle = engine::Routines::Start(*this, segmentPlayers(task->segmentId, list, std::make_shared<std::string>()));
            co_await handle;
            if (*list)
                players = **list;
            else
                failure = "the players of segment " + task->segmentId + " could not be read";
        } else if (task->multiPlayerOption == 1) {
            playerSet = true;
            const engine::Value* value = sharedDatas ? sharedDatas->get(task->playersKey) : nullptr;
            try {
                if (!value) throw std::runtime_error("no shared data under '" + task->playersKey + "'");
                players = typedjson::JsonSerializer::Deserialize<std::vector<std::string>>(value->IsString() ? value->AsString() : std::string());
            } catch (const std::exception& e) {
                failure = std::string("the player list is not readable: ") + e.what();
            }
        } else if (task->multiPlayerOption != 0) {
            failure = "unknown player option " + std::to_string(task->multiPlayerOption);
        }
    }
    if (failure.empty() && playerSet && !arguments.IsAbsent() && !arguments.IsTable())
        failure = "the arguments of a per-player task must be a JSON object";

    if (failure.empty()) {
        if (playerSet) ++runningTaskWithPlayerCount;
        const std::vector<std::string> targets = players ? *players : std::vector<std::string>{std::string()};
        int failed = 0;
        for (const std::string& player : targets) {
            playfab::ExecuteFunctionRequest request;
            request.FunctionName = function;
            request.GeneratePlayStreamEvent = true;
            if (playerSet) {
                auto table = engine::Value::NewTable();
                if (arguments.IsTable())
                    for (const auto& [key, value] : *arguments.AsTable()) table.AsTable()->set(key, value);
                table.AsTable()->set("PlayFabId", engine::Value(player));
                request.FunctionParameter = table;
            } else {
                request.FunctionParameter = arguments;
            }
            auto outcome = std::make_shared<CallOutcome>();
            const engine::RoutineHandle handle = engine::Routines::Start(*this, callFunction(request, outcome));
            co_await handle;
            const std::string who = playerSet ? function + " (" + player + ")" : function;
            if (outcome->error) {
                ++failed;
                AppendLine(*totalLog, who + ": failed: " + outcome->error->ErrorMessage);
            } else if (outcome->result && outcome->result->Error) {
                ++failed;
                AppendLine(*totalLog, who + ": " + outcome->result->Error->Error + ": " + outcome->result->Error->Message);
            } else if (outcome->result) {
                const engine::Value& result = outcome->result->FunctionResult;
                if (result.IsTable() && sharedDatas)
                    if (const engine::Value* shared = result.AsTable()->get(kSharedDataMember); shared && shared->IsTable())
                        for (const auto& [key, value] : *shared->AsTable())
                            sharedDatas->set(key, value.IsString() ? value : engine::Value(typedjson::JsonSerializer::Serialize(value)));
            }
        }
        if (playerSet) {
            AppendLine(*totalLog, StringFormat::Format("{0}: {1}/{2} players done", function, static_cast<int64_t>(targets.size()) - failed,
                                                       static_cast<int64_t>(targets.size())));
            --runningTaskWithPlayerCount;
        }
        ok = failed == 0;
    } else {
        AppendLine(*totalLog, (function.empty() ? std::string("task") : function) + ": " + failure);
    }

    if (immediate) {
        std::istringstream lines(*totalLog);
        for (std::string line; std::getline(lines, line);) engine::Debug::Log("[" + ServerName(dataSet) + "] " + line);
    }
    --runningTaskCoroutineCount;
    if (queueTask.callback) queueTask.callback(ok);
}

// ---- schedule run ----

std::string TaskRuntime::LogFilePath(const std::string& scheduleName, LocalTime end) {
    const engine::RuntimePlatform platform = engine::Application::platform();
    const bool desktopEditor = engine::Application::isEditor() &&
                               (platform == engine::RuntimePlatform::WindowsEditor || platform == engine::RuntimePlatform::OSXEditor);
    return engine::Application::dataPath() + (desktopEditor ? "/../../TaskLogs/" : "/../TaskLogs/") + FileNamePart(scheduleName) + "_" +
           FormatTime(end, "yyyyMMddHHmmss") + ".txt";
}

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
        if (!task || !task->enabled) continue;
        if (wait >= 1) {
            sendRemoteMessage(prefix + StringFormat::Format("將於 {0} 分鐘後執行下一個任務 {1}", wait, task->functionName));
            co_await engine::WaitForSeconds(static_cast<float>(wait) * 60.0f);
        }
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
        if (i < schedule->taskWaits.size() && schedule->taskWaits[i] >= 1) {
            wait = schedule->taskWaits[i];
            prefix = StringFormat::Format("[{0}] 任務 [{1}] 已執行完成，", currentServerName(), task->functionName);
        } else {
            wait = 0;
            prefix.clear();
        }
    }

    const LocalTime end = Now();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(end - start).count();
    const std::string ended = StringFormat::Format("[{0}] 排程 [{1}] 執行完成，結束時間: {2}，共 {3} 秒鐘", currentServerName(), schedule->name,
                                                   FormatTime(end, "yyyy-MM-dd HH-mm-ss"), static_cast<int64_t>(seconds));
    AppendLine(*log, ended);
    sendRemoteMessage(ended);

    const std::filesystem::path path = LogFilePath(schedule->name, end);
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(log->data(), static_cast<std::streamsize>(log->size()));
    if (!out) engine::Debug::LogError("The run log " + path.string() + " cannot be written");
}

// ---- closing ----

bool TaskRuntime::WantsToQuit() {
    if (quitFlag == 0) {
        quitFlag = 1;
        engine::Routines::Start(*this, quitMessage());
        return false;
    }
    return quitFlag == 2;
}

engine::Routine TaskRuntime::quitMessage() {
    const std::string message = StringFormat::Format("來自 {0} 的應用程式已關閉", engine::SystemInfo::machineName());
    if (server() != 0) {
        const engine::RoutineHandle handle = engine::Routines::Start(*this, sendDiscordMessageCorutine(message));
        co_await handle;
    } else {
        engine::Debug::Log(message);
    }
    quitFlag = 2;
    engine::Application::Quit();
}

// ---- lifecycle and the per-frame pass ----

void TaskRuntime::Start() {
    if (!settings) settings = TaskRuntimeSettings::Load();
    internalData = Data{std::nullopt, false, settings->internalTitle.TitleId, settings->internalTitle.DeveloperSecretKey};
    externalData = Data{std::nullopt, false, settings->externalTitle.TitleId, settings->externalTitle.DeveloperSecretKey};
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
    quitToken_ = engine::Application::AddWantsToQuit([self] { return !self || self->WantsToQuit(); });
    quitHooked_ = true;
}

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
            if (taskDeleteTemp >= 1 && static_cast<std::size_t>(taskDeleteTemp - 1) < schedule.taskWaits.size())
                schedule.taskWaits.erase(schedule.taskWaits.begin() + (taskDeleteTemp - 1));
        }
    }
    taskDeleteTemp = -1;
    scheduleDeleteTemp = -1;
}

void TaskRuntime::ScheduleOne(const std::shared_ptr<ExecuteSchedule>& schedule, LocalTime now) {
    const std::optional<LocalTime> next = NextOccurrence(*schedule, now);
    if (!next) {
        if (invalidReported_.emplace(schedule.get(), true).second)
            engine::Debug::LogWarning("The schedule [" + schedule->name + "] is not run: its period must be at least 1 day and its start a date of years 1 to 9999");
        return;
    }
    const LocalTime start = convertToDateTime(schedule->scheduledStart);
    const LocalTime hourNotice = NextOccurrence(start - 1h, schedule->scheduledDuration, now).value_or(*next);
    const LocalTime fiveNotice = NextOccurrence(start - 5min, schedule->scheduledDuration, now).value_or(*next);
    // A time recorded by an earlier pass that has now passed fires once.
    auto passed = [&](std::map<std::shared_ptr<ExecuteSchedule>, LocalTime>& table, LocalTime upcoming) {
        const auto it = table.find(schedule);
        const bool fire = it != table.end() && it->second <= now && now < upcoming;
        table[schedule] = upcoming;
        return fire;
    };
    if (passed(latestNextExecuteOneHourTimes, hourNotice))
        sendRemoteMessage(StringFormat::Format("[{0}] 排程 [{1}] 將於 1 小時後開始執行", currentServerName(), schedule->name));
    if (passed(latestNextExecuteFiveMinuteTimes, fiveNotice))
        sendRemoteMessage(StringFormat::Format("[{0}] 排程 [{1}] 將於 5 分鐘後開始執行", currentServerName(), schedule->name));
    if (passed(latestNextExecuteTimes, *next)) engine::Routines::Start(*this, runSchedule(schedule));
}

void TaskRuntime::Update() {
    Data& data = selectedData();
    if (!data.schedules) {
        if (!data.loadingSchedulesFlag && Now() >= loadRetryAt_) engine::Routines::Start(*this, loadSchedules(server()));
        return;
    }
    ApplyPendingDeletion();
    if (editDataSaveFlag && editMode == 1) {
        editDataSaveFlag = false;
        if (editingData && editingData->schedules && !editDataUploadFlag)
            engine::Routines::Start(*this, saveSchedules(server(), CopySchedules(*editingData->schedules)));
    }
    if (!segmentIdToLoadCountFlag) {
        if (!segmentIdsToLoad.empty())
            engine::Routines::Start(*this, lookUpSegment(segmentIdsToLoad.front(), true));
        else if (!segmentPlayerCountToLoad.empty())
            engine::Routines::Start(*this, lookUpSegment(segmentPlayerCountToLoad.front(), false));
    }
    const LocalTime now = Now();
    const Schedules schedules = *data.schedules;  // a run started below may not change the walk
    for (const auto& schedule : schedules)
        if (schedule) ScheduleOne(schedule, now);
    while (!immediateQueueTasks.empty()) {
        QueueTask queueTask = std::move(immediateQueueTasks.front());
        immediateQueueTasks.pop_front();
        engine::Routines::Start(*this, runTask(std::move(queueTask), nullptr, &selectedSharedDatas()));
    }
}
