// The scheduler's window: data-set choice, the status view and the edit view of TaskRuntime.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Cast.h"
#include "foundation/text/StringFormat.h"
#include "platform/core/Screen.h"
#include "platform/core/SystemInfo.h"
#include "platform/sdk/backend/PlayFabSettings.h"
#include "platform/sdk/json/JsonSerializer.h"
#include "platform/ui/GUI.h"
#include "platform/ui/GUILayout.h"
#include "tools/TaskRuntime.h"

using Morvant::Utility::Cast;
using Morvant::Utility::StringFormat;
using ui::GUILayout;

namespace {

ui::GUILayoutOptions Width(float width) { return {GUILayout::Width(width)}; }

// Keeps a request list free of duplicates, as the window asks again on every pass while an answer
// is pending.
template <class T>
void AddOnce(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// Does nothing when either index is outside the list, so moving the last entry down needs no test
// by the caller.
template <class T>
void SwapAt(std::vector<T>& list, std::size_t a, std::size_t b) {
    if (a < list.size() && b < list.size()) std::swap(list[a], list[b]);
}

}  // namespace

// Reads the clock once, so the next run and the time left belong to the same moment. The rest is
// split step by step: 93784 seconds become 1 day, 2 hours, 3 minutes and 4 seconds. A schedule
// with no next run shows "-".
std::string TaskRuntime::NextRunText(const ExecuteSchedule& schedule) const {
    const LocalTime now = Now();
    const std::optional<LocalTime> next = NextOccurrence(schedule, now);
    if (!next) return "下次執行時間:-";
    const auto remaining = std::chrono::duration_cast<std::chrono::seconds>(*next - now);
    const auto days = std::chrono::floor<std::chrono::days>(remaining);
    const std::chrono::hh_mm_ss clock(remaining - days);
    return StringFormat::Format("下次執行時間:{0}天{1}時{2}分{3}秒後", static_cast<int64_t>(days.count()),
                                static_cast<int64_t>(clock.hours().count()), static_cast<int64_t>(clock.minutes().count()),
                                static_cast<int64_t>(clock.seconds().count()));
}

// Draws the whole window anew on each pass. The early returns are ordered: no administrative
// access, a save under way, then schedules not loaded yet; the views are reached only when none of
// these holds.
void TaskRuntime::OnGUI() {
    // The base unit for font size and widths. The division is between integers, so a height of
    // 1080 gives 21, and a height below 50 gives 0.
    const float f = static_cast<float>(engine::Screen::height() / 50);
    // The styles are copies of the skin's, made once, so the changes here leave the skin itself
    // alone.
    if (!stylesMade) {
        ui::GUISkin& skin = ui::GUI::skin();
        labelStyle = skin.label();
        buttonStyle = skin.button();
        toolbarStyle = skin.button();
        textFieldStyle = skin.textField();
        toggleStyle = skin.toggle();
        toggleStyle.border = {};
        toggleStyle.overflow = {};
        toggleStyle.imagePosition = ui::ImagePosition::ImageOnly;
        for (ui::GUIStyle* style : {&labelStyle, &buttonStyle, &toolbarStyle, &textFieldStyle, &toggleStyle})
            style->normal.textColor = {1.0f, 1.0f, 1.0f, 1.0f};
        textContent = ui::GUIContent();
        stylesMade = true;
    }
    // Repeated on each pass, unlike the block above, because `f` follows the screen height.
    for (ui::GUIStyle* style : {&labelStyle, &buttonStyle, &toolbarStyle, &textFieldStyle, &toggleStyle})
        style->fontSize = static_cast<int>(f);
    toggleStyle.padding = {static_cast<int>(f), 0, static_cast<int>(f), 0};

    if (!playfab::PlayFabSettings::AdminApiPresent()) {
        GUILayout::Label("尚未開啟管理者權限", ui::GUI::skin().label());
        return;
    }
    GUILayout::Label("此系統皆為本機時間: " + engine::SystemInfo::timeZoneName(), labelStyle);
    GUILayout::Space(10);
    // saveSchedules holds this flag across its sign-in and write. Returning here keeps the user
    // from editing or switching data sets meanwhile.
    if (editDataUploadFlag) {
        GUILayout::Label("資料上傳中", labelStyle);
        return;
    }
    // runTask keeps this count raised from start to end, so the data set cannot change between two
    // calls of a running task.
    if (runningTaskCoroutineCount < 1)
        server(GUILayout::Toolbar(server(), {ServerName(0), ServerName(1)}, toolbarStyle, Width(8 * f + 200)));
    else
        GUILayout::Label("Task 執行中不允許切換伺服器，當前伺服器: " + currentServerName(), labelStyle);
    GUILayout::Space(10);
    if (!latestScheduleFailedMessage.empty()) {
        GUILayout::Label(latestScheduleFailedMessage, labelStyle);
        GUILayout::Space(10);
    }
    // Both views dereference the schedules, so this test must stay ahead of them. A loaded list
    // with no entries passes: only a data set without any list counts as still loading.
    if (!selectedData().schedules) {
        GUILayout::Label("資料讀取中", labelStyle);
        return;
    }
    editMode = GUILayout::Toolbar(editMode, {"執行狀況", "編輯排程"}, toolbarStyle, Width(8 * f + 200));
    GUILayout::Space(10);
    // The position is handed back each pass and must be stored, or the view would not stay
    // scrolled. EndScrollView below closes it for both views.
    scrollViewPosition =
        GUILayout::BeginScrollView(scrollViewPosition, Width(static_cast<float>(engine::Screen::width())));
    if (editMode == 0)
        DrawStatusView(f);
    else if (editMode == 1)
        DrawEditView(f);
    GUILayout::EndScrollView();
}

// Draws inside the horizontal group its caller has opened. It loads nothing itself: segment names
// and counts that are wanted go into the request lists.
void TaskRuntime::DrawTaskPlayers(const ExecuteTask& task, const SharedDatas& shared, float f) {
    if (task.multiPlayerOption == 1) {
        // -1 stands for unknown and shows as "None", for an empty key, a missing value or
        // unreadable text. A list that was read but is empty shows 0.
        int64_t count = -1;
        if (!task.playersKey.empty())
            if (const engine::Value* value = shared.get(task.playersKey)) try {
                    count = static_cast<int64_t>(
                        typedjson::JsonSerializer::Deserialize<std::vector<std::string>>(value->IsString() ? value->AsString() : std::string()).size());
                } catch (const std::exception&) {
                    count = -1;
                }
        GUILayout::Label(StringFormat::Format("自訂: {0} 人數: {1}", task.playersKey, count == -1 ? std::string("None") : std::to_string(count)),
                         labelStyle);
    } else if (task.multiPlayerOption == 0) {
        GUILayout::Label("Segment", labelStyle, Width(4 * f + 20));
        // Asked for only while the name is unknown. Once the name arrives, the count is requested
        // again only through the button below.
        if (!task.segmentId.empty() && !segmentNames.contains(task.segmentId)) {
            AddOnce(segmentIdsToLoad, task.segmentId);
            AddOnce(segmentPlayerCountToLoad, task.segmentId);
        }
        // An empty id means one call for the title, the same reading as in runTask.
        if (task.segmentId.empty()) {
            GUILayout::Label("(全域一次)", labelStyle);
        } else if (const auto name = segmentNames.find(task.segmentId); name != segmentNames.end()) {
            // A count not there yet and a stored -1 both show as "-".
            const auto count = segmentPlayerCount.find(task.segmentId);
            textContent.text = StringFormat::Format("{0}({1}) 人數: {2}", name->second, task.segmentId,
                                                    count == segmentPlayerCount.end() || count->second == -1 ? std::string("-")
                                                                                                             : std::to_string(count->second));
            // The label is made as wide as its measured text plus 20, so the reload button follows
            // directly after it.
            GUILayout::Label(textContent, labelStyle, Width(labelStyle.CalcSize(textContent).x + 20));
            if (GUILayout::Button("重讀人數", buttonStyle, Width(4 * f + 20))) AddOnce(segmentPlayerCountToLoad, task.segmentId);
        }
    }
}

// Shows the saved schedules and starts tasks by hand. Dropping `editingData` first is what
// discards unsaved edits when the user leaves the edit view.
void TaskRuntime::DrawStatusView(float f) {
    editingData.reset();
    SharedDatas& shared = selectedSharedDatas();
    // A copy of the list, whose shared pointers keep the schedules alive while they are drawn,
    // even if the stored list is replaced.
    const Schedules schedules = *selectedData().schedules;
    for (const auto& schedule : schedules) {
        if (!schedule) continue;
        GUILayout::BeginHorizontal("box");
        // Keyed by the schedule object rather than its place in the list, so the fold state
        // follows a schedule that is moved.
        bool& unfolded = foldouts[schedule];
        if (GUILayout::Button(unfolded ? "-" : "+", buttonStyle, Width(f + 20))) unfolded = !unfolded;
        GUILayout::BeginVertical();
        GUILayout::Label(schedule->name, labelStyle);
        if (!unfolded) {
            GUILayout::Label(NextRunText(*schedule), labelStyle);
        } else {
            GUILayout::BeginHorizontal();
            GUILayout::Label("起始時間", labelStyle, Width(4 * f + 100));
            // A start of 0 or less is shown without a date.
            if (schedule->scheduledStart > 0) GUILayout::Label(FormatTime(convertToDateTime(schedule->scheduledStart), ""), labelStyle);
            GUILayout::EndHorizontal();
            GUILayout::Label(StringFormat::Format("每{0}天執行一次", schedule->scheduledDuration), labelStyle);
            GUILayout::Label(NextRunText(*schedule), labelStyle);
            for (std::size_t i = 0; i < schedule->tasks.size(); ++i) {
                const std::shared_ptr<ExecuteTask> task = schedule->tasks[i];
                // Disabled tasks are skipped together with the wait after them, but the index
                // still counts them: if task 1 is off, the rows read 0 and 2.
                if (!task || !task->enabled) continue;
                GUILayout::BeginHorizontal("box");
                GUILayout::Label(std::to_string(i), labelStyle, Width(f + 20));
                // Starting a task takes two clicks: the first only sets this mark, which replaces
                // the button by cancel and confirm.
                bool& asking = executeImmediatelyAsks[task];
                if (asking) {
                    if (GUILayout::Button("取消", buttonStyle, Width(4 * f + 20))) asking = false;
                    if (GUILayout::Button("確定", buttonStyle, Width(2 * f + 20))) {
                        // Cleared before the task is queued, so one confirmation queues it once
                        // and the row returns to its single button.
                        asking = false;
                        pushExecuteTaskToQueue(*task);
                    }
                } else if (GUILayout::Button("立即執行", buttonStyle, Width(4 * f + 20))) {
                    asking = true;
                }
                GUILayout::BeginVertical();
                GUILayout::BeginHorizontal();
                GUILayout::Label("方法名稱", labelStyle, Width(4 * f + 20));
                GUILayout::Label(task->functionName, labelStyle);
                GUILayout::EndHorizontal();
                GUILayout::BeginHorizontal();
                GUILayout::Label("方法參數", labelStyle, Width(4 * f + 20));
                GUILayout::Label(task->functionArguments.empty() ? std::string("-") : task->functionArguments, labelStyle);
                GUILayout::EndHorizontal();
                GUILayout::BeginHorizontal();
                DrawTaskPlayers(*task, shared, f);
                GUILayout::EndHorizontal();
                GUILayout::EndVertical();
                GUILayout::EndHorizontal();
                // `taskWaits[i]` is the pause in minutes between task i and task i + 1, so the
                // last task normally has none.
                if (i < schedule->taskWaits.size())
                    GUILayout::Label(StringFormat::Format("間隔{0}分後繼續執行", schedule->taskWaits[i]), labelStyle);
            }
        }
        GUILayout::EndVertical();
        GUILayout::EndHorizontal();
    }
    if (!shared.empty()) {
        GUILayout::Space(10);
        // The button stands above the rows but takes effect after them: clearing at once would
        // empty the container before its values had been shown, and clearing inside the loop would
        // break the iteration.
        const bool clear = GUILayout::Button("清除", buttonStyle, Width(2 * f + 20));
        for (const auto& [key, value] : shared) {
            GUILayout::BeginHorizontal();
            GUILayout::Label(key, labelStyle, Width(150));
            GUILayout::Label(Cast::ToString(value), labelStyle);
            GUILayout::EndHorizontal();
        }
        if (clear) shared.clear();
    }
}

// Edits a working copy in place; the stored schedules are not touched here. Saving and deleting
// are only noted, in `editDataSaveFlag`, `scheduleDeleteTemp` and `taskDeleteTemp`, so no entry is
// removed from a list while it is being drawn.
void TaskRuntime::DrawEditView(float f) {
    // Filled on the first pass only. Later passes must find the same copy, or each would wipe out
    // what was typed before; the status view's reset makes the next visit start from the stored
    // schedules again.
    if (!editingData) {
        editingData = Data{};
        editingData->schedules = CopySchedules(*selectedData().schedules);
    }
    Schedules& schedules = *editingData->schedules;
    GUILayout::BeginHorizontal();
    if (GUILayout::Button("新增排程", buttonStyle, Width(4 * f + 100))) schedules.push_back(std::make_shared<ExecuteSchedule>());
    if (GUILayout::Button("儲存", buttonStyle, Width(4 * f + 100))) editDataSaveFlag = true;
    GUILayout::Label("注意!! 沒有儲存就切換頁面會自動清除當前編輯資料", labelStyle);
    GUILayout::EndHorizontal();
    GUILayout::Space(20);

    // Walks by index, because the move buttons swap entries of this list during the loop.
    for (std::size_t k = 0; k < schedules.size(); ++k) {
        if (k > 0) GUILayout::Space(10);
        // Held by value on purpose: after a swap `schedules[k]` is the neighbour, while the rest
        // of this row still edits the schedule it began with.
        const std::shared_ptr<ExecuteSchedule> schedule = schedules[k];
        GUILayout::BeginHorizontal("box");
        // Sets the schedule index alone. Deleting a task, further down, sets both indexes: task 2
        // of schedule 1 is noted as 1 and 2.
        if (GUILayout::Button("刪除", buttonStyle, Width(2 * f + 20))) scheduleDeleteTemp = static_cast<int32_t>(k);
        GUILayout::Space(20);
        bool& unfolded = foldouts[schedule];
        if (GUILayout::Button(unfolded ? "-" : "+", buttonStyle, Width(f + 20))) unfolded = !unfolded;
        GUILayout::BeginVertical();
        GUILayout::BeginHorizontal();
        // The test keeps k - 1 from wrapping round at 0. The button below has no such test because
        // SwapAt ignores an index past the end.
        if (GUILayout::Button("↑", buttonStyle, Width(f + 20)) && k > 0) SwapAt(schedules, k, k - 1);
        if (GUILayout::Button("↓", buttonStyle, Width(f + 20))) SwapAt(schedules, k, k + 1);
        GUILayout::Label("名稱", labelStyle, Width(2 * f + 10));
        schedule->name = GUILayout::TextField(schedule->name, textFieldStyle);
        GUILayout::EndHorizontal();
        if (unfolded) {
            GUILayout::BeginHorizontal();
            GUILayout::Label("起始時間", labelStyle, Width(220));
            // The number makes a round trip through text on every pass: its text is shown, and
            // whatever comes back is converted straight into the field. It counts local seconds,
            // and the label beside it shows the date they give.
            schedule->scheduledStart =
                Cast::ToLong(engine::Value(GUILayout::TextField(std::to_string(schedule->scheduledStart), textFieldStyle)), 0);
            if (schedule->scheduledStart > 0) GUILayout::Label(FormatTime(convertToDateTime(schedule->scheduledStart), ""), labelStyle);
            GUILayout::EndHorizontal();
            GUILayout::BeginHorizontal();
            GUILayout::Label("執行週期(天)", labelStyle, Width(220));
            // NextOccurrence needs at least 1 day; with 0 the schedule has no next run and the
            // status view shows "-".
            schedule->scheduledDuration =
                Cast::ToInt(engine::Value(GUILayout::TextField(std::to_string(schedule->scheduledDuration), textFieldStyle)), 0);
            GUILayout::EndHorizontal();
            // Keeps one wait fewer than tasks. The first task adds none (0 + 1 < 1 is false), the
            // second adds one wait of 0 minutes (0 + 1 < 2).
            if (GUILayout::Button("新增任務", buttonStyle, Width(4 * f + 20))) {
                schedule->tasks.push_back(std::make_shared<ExecuteTask>());
                while (schedule->taskWaits.size() + 1 < schedule->tasks.size()) schedule->taskWaits.push_back(0);
            }
            for (std::size_t j = 0; j < schedule->tasks.size(); ++j) {
                // A copy of the pointer for the same reason as with the schedule: the move buttons
                // may change `tasks[j]` halfway through the row.
                const std::shared_ptr<ExecuteTask> task = schedule->tasks[j];
                GUILayout::BeginHorizontal("box");
                GUILayout::BeginVertical(Width(80));
                GUILayout::BeginHorizontal();
                if (GUILayout::Button("刪除", buttonStyle, Width(2 * f + 20))) {
                    scheduleDeleteTemp = static_cast<int32_t>(k);
                    taskDeleteTemp = static_cast<int32_t>(j);
                }
                GUILayout::Label(std::to_string(j), labelStyle, Width(f + 20));
                GUILayout::EndHorizontal();
                GUILayout::BeginHorizontal();
                GUILayout::Label("啟動", labelStyle, Width(2 * f));
                task->enabled = GUILayout::Toggle(task->enabled, "", toggleStyle, Width(f));
                GUILayout::EndHorizontal();
                GUILayout::EndVertical();
                // Only the tasks trade places. The waits stay where they are, as each belongs to a
                // gap in the order and not to a task.
                if (GUILayout::Button("↑", buttonStyle, Width(f + 20)) && j > 0) SwapAt(schedule->tasks, j, j - 1);
                if (GUILayout::Button("↓", buttonStyle, Width(f + 20))) SwapAt(schedule->tasks, j, j + 1);
                GUILayout::Space(20);
                GUILayout::BeginVertical();
                GUILayout::BeginHorizontal();
                GUILayout::Label("方法名稱", labelStyle, Width(4 * f + 20));
                task->functionName = GUILayout::TextField(task->functionName, textFieldStyle);
                GUILayout::EndHorizontal();
                GUILayout::BeginHorizontal();
                GUILayout::Label("方法參數", labelStyle, Width(4 * f + 20));
                // Kept as typed and not checked here: runTask parses the text as JSON when the
                // task runs, and takes empty text as no arguments.
                task->functionArguments = GUILayout::TextField(task->functionArguments, textFieldStyle);
                GUILayout::EndHorizontal();
                GUILayout::BeginHorizontal();
                // The position in the toolbar is the stored option, 0 for a segment and 1 for
                // shared data. Reordering the captions would change the meaning of saved tasks.
                task->multiPlayerOption = GUILayout::Toolbar(task->multiPlayerOption, {"Segment", "SharedData"}, toolbarStyle, Width(250));
                GUILayout::EndHorizontal();
                GUILayout::BeginHorizontal();
                // Only the chosen option's field is drawn. The other keeps its text, so switching
                // back and forth loses nothing.
                if (task->multiPlayerOption == 1) {
                    GUILayout::Label("Key", labelStyle, Width(4 * f + 20));
                    task->playersKey = GUILayout::TextField(task->playersKey, textFieldStyle);
                } else if (task->multiPlayerOption == 0) {
                    GUILayout::Label("Segment", labelStyle, Width(4 * f + 20));
                    task->segmentId = GUILayout::TextField(task->segmentId, textFieldStyle);
                }
                GUILayout::EndHorizontal();
                GUILayout::EndVertical();
                GUILayout::EndHorizontal();
                // Drawn under task j as the wait that follows it. The bounds test leaves the last
                // task without one.
                if (j < schedule->taskWaits.size()) {
                    GUILayout::BeginHorizontal();
                    GUILayout::Label("間隔(分)", labelStyle, Width(4 * f + 20));
                    schedule->taskWaits[j] = Cast::ToInt(engine::Value(GUILayout::TextField(std::to_string(schedule->taskWaits[j]), textFieldStyle)), 0);
                    GUILayout::EndHorizontal();
                }
            }
        }
        GUILayout::EndVertical();
        GUILayout::EndHorizontal();
    }
}
