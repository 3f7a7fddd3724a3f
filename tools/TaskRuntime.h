#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/Value.h"
#include "platform/sdk/backend/BackendModels.h"
#include "platform/sdk/backend/PlayFabError.h"
#include "platform/ui/GUIContent.h"
#include "platform/ui/GUIStyle.h"
#include "tools/TaskRuntimeSettings.h"

// The operator's scheduler of backend cloud-function calls: for each of two backend data sets
// (internal and external) a list of schedules, each a named sequence of tasks that first runs
// at a start time and again every N days. Runs are announced one hour and five minutes ahead,
// report their progress to the chat webhook (external) or the engine log (internal), and write
// one log file each under "TaskLogs". Schedules live as JSON in the private data folder
// (TaskScheduleStore) and load once the data set's administrative sign-in succeeds. The window
// (OnGUI) shows and edits them. Nothing in the game creates the component.
class TaskRuntime : public engine::Behaviour {
public:
    static constexpr std::string_view kTypeFullName = "TaskRuntime";
    // The backend function our segment lookup calls: {"SegmentId"} ->
    // {"SegmentName", "PlayerIds": [ids]}.
    static constexpr const char* kSegmentFunction = "GetPlayersInSegment";
    // A function result may leave values for later tasks under this member (an object).
    static constexpr const char* kSharedDataMember = "sharedData";
    // A function call is made at most this many times, with no pause between attempts.
    static constexpr int kMaxFunctionCalls = 10;

    // The local wall clock read as if it were UTC (no time zone): what schedules count in.
    using LocalTime = std::chrono::sys_time<std::chrono::milliseconds>;
    using LocalClock = std::function<LocalTime()>;

    struct ExecuteTask {
        std::string functionName;
        std::string functionArguments;
        bool enabled = true;
        // 0 "Segment": the players of segmentId, or once for the title when it is empty;
        // 1 "SharedData": the players listed in the shared data under playersKey.
        int32_t multiPlayerOption = 0;
        std::string segmentId;
        std::string playersKey;

        static void Reflect(engine::TypeBuilder<ExecuteTask>& b);
    };

    struct ExecuteSchedule {
        std::string name;
        std::vector<std::shared_ptr<ExecuteTask>> tasks;
        // Minutes to wait after task i before the next enabled task; below 1: no wait.
        std::vector<int32_t> taskWaits;
        // Seconds after 1970-01-01 00:00:00 on the local wall clock.
        int64_t scheduledStart = 0;
        // Days between occurrences; a schedule below 1 is never run.
        int32_t scheduledDuration = 0;

        static void Reflect(engine::TypeBuilder<ExecuteSchedule>& b);
    };

    using Schedules = std::vector<std::shared_ptr<ExecuteSchedule>>;
    using SharedDatas = engine::OrderedMap<std::string, engine::Value>;

    // One backend data set. The key is never shown, logged or written to a notice.
    struct Data {
        std::optional<Schedules> schedules;  // absent while loading
        bool loadingSchedulesFlag = false;
        std::string TitleId;
        std::string DeveloperSecretKey;
    };

    struct QueueTask {
        std::shared_ptr<ExecuteTask> task;
        std::function<void(bool)> callback;
    };

    // The window's styles and state.
    ui::GUIStyle labelStyle, buttonStyle, toolbarStyle, textFieldStyle, toggleStyle;
    ui::GUIContent textContent;
    glm::vec2 scrollViewPosition{0.0f};
    bool stylesMade = false;
    int32_t editMode = 0;

    int32_t scheduleDeleteTemp = -1;
    int32_t taskDeleteTemp = -1;
    bool editDataSaveFlag = false;
    bool editDataUploadFlag = false;

    std::vector<std::string> segmentIdsToLoad;
    std::vector<std::string> segmentPlayerCountToLoad;
    bool segmentIdToLoadCountFlag = false;  // a segment lookup is under way
    std::map<std::string, std::string> segmentNames;
    std::map<std::string, int32_t> segmentPlayerCount;

    std::map<std::shared_ptr<ExecuteSchedule>, bool> foldouts;
    std::map<std::shared_ptr<ExecuteTask>, bool> executeImmediatelyAsks;
    std::deque<QueueTask> immediateQueueTasks;

    int32_t runningTaskCoroutineCount = 0;
    int32_t runningTaskWithPlayerCount = 0;

    std::map<std::shared_ptr<ExecuteSchedule>, LocalTime> latestNextExecuteTimes;
    std::map<std::shared_ptr<ExecuteSchedule>, LocalTime> latestNextExecuteOneHourTimes;
    std::map<std::shared_ptr<ExecuteSchedule>, LocalTime> latestNextExecuteFiveMinuteTimes;
    std::string latestScheduleFailedMessage;
    int32_t quitFlag = 0;
    LocalTime entityTokenExpiration{};

    Data internalData;
    Data externalData;
    std::optional<Data> editingData;
    SharedDatas internalSharedDatas;
    SharedDatas externalSharedDatas;

    // The secrets; Load() at start unless set before.
    std::optional<TaskRuntimeSettings> settings;

    ~TaskRuntime() override;

    [[nodiscard]] int32_t server();
    void server(int32_t value);
    [[nodiscard]] std::string currentServerName();
    [[nodiscard]] static std::string ServerName(int32_t server);
    [[nodiscard]] Data& selectedData();
    [[nodiscard]] SharedDatas& selectedSharedDatas();

    [[nodiscard]] static LocalTime convertToDateTime(int64_t timestamp);
    // "yyyy-MM-dd HH-mm-ss" and the other formats of the foundation's date text.
    [[nodiscard]] static std::string FormatTime(LocalTime time, std::string_view format);
    // The first of start, start + period, ... that is not earlier than now; none for a period
    // below 1 day or a start outside the calendar's years.
    [[nodiscard]] static std::optional<LocalTime> NextOccurrence(LocalTime start, int32_t periodDays, LocalTime now);
    [[nodiscard]] static std::optional<LocalTime> NextOccurrence(const ExecuteSchedule& schedule, LocalTime now);

    void sendRemoteMessage(const std::string& message);
    engine::Routine sendDiscordMessageCorutine(std::string message);
    engine::Routine sendLineMessageCorutine(std::string message);
    void pushExecuteTaskToQueue(const ExecuteTask& task, std::function<void(bool)> callback = {});
    engine::Routine runSchedule(std::shared_ptr<ExecuteSchedule> schedule);
    engine::Routine runTask(QueueTask task, std::shared_ptr<std::string> totalLog, SharedDatas* sharedDatas);
    void ExecuteFunction(const playfab::ExecuteFunctionRequest& request,
                         std::function<void(const playfab::ExecuteFunctionResult&)> onSuccess,
                         std::function<void(const playfab::PlayFabError&)> onFailed);
    void ExecuteFunctionInternal(const playfab::ExecuteFunctionRequest& request,
                                 std::function<void(const playfab::ExecuteFunctionResult&)> onSuccess,
                                 std::function<void(const playfab::PlayFabError&)> onFailed, int32_t retryCount);
    [[nodiscard]] static bool ensureSchedules(const Data& data) { return data.schedules.has_value(); }
    void resetPlayFabSettings(const Data& data);
    void resetPlayFabSettings(const std::string& titleId, const std::string& developerSecretKey);
    bool WantsToQuit();
    engine::Routine quitMessage();

    // A deep copy through the JSON form the schedule store writes.
    [[nodiscard]] static Schedules CopySchedules(const Schedules& schedules);
    // The log file of a run ending at `end`: TaskLogs beside the data folder (two levels up in
    // the editor), "<name>_<yyyyMMddHHmmss>.txt"; separators and control characters of the name
    // become "_".
    [[nodiscard]] static std::string LogFilePath(const std::string& scheduleName, LocalTime end);

    // The wall clock every pass and run reads (tests replace it); null restores the system's.
    static void SetLocalClock(LocalClock clock);
    [[nodiscard]] static LocalTime Now();

    void Start() override;
    void Update() override;
    void OnGUI() override;

    static void Reflect(engine::TypeBuilder<TaskRuntime>& b);

private:
    struct CallOutcome;
    engine::Routine callFunction(playfab::ExecuteFunctionRequest request, std::shared_ptr<CallOutcome> outcome);
    engine::Routine ensureSignedIn(int32_t dataSet, std::shared_ptr<bool> signedIn);
    engine::Routine loadSchedules(int32_t dataSet);
    engine::Routine saveSchedules(int32_t dataSet, Schedules schedules);
    engine::Routine lookUpSegment(std::string segmentId, bool names);
    engine::Routine segmentPlayers(std::string segmentId, std::shared_ptr<std::optional<std::vector<std::string>>> players,
                                   std::shared_ptr<std::string> name);
    void ScheduleOne(const std::shared_ptr<ExecuteSchedule>& schedule, LocalTime now);
    void ApplyPendingDeletion();
    [[nodiscard]] Data& DataSet(int32_t index) { return index == 0 ? internalData : externalData; }

    void DrawStatusView(float f);
    void DrawEditView(float f);
    void DrawTaskPlayers(const ExecuteTask& task, const SharedDatas& shared, float f);
    [[nodiscard]] std::string NextRunText(const ExecuteSchedule& schedule) const;

    int32_t server_ = -1;
    engine::Subscription quitRequested_;
    std::string signedInTitle_;
    LocalTime loadRetryAt_{};
    std::map<ExecuteSchedule*, bool> invalidReported_;
};
