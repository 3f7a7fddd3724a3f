/*
 * Provides builders and a fixture for testing TaskRuntime against a clock that moves only when a
 * test assigns it. A test builds tasks and schedules with Task and Schedule, hands them over
 * through Give, then steps the clock with FramesAt or waits with RunUntil. Results are read from
 * the captured log or from the files under TaskLogs. Application, preferences, backend settings,
 * GUI and screen are global, so the fixture sets them up and clears them for each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Routine.h"
#include "platform/core/Screen.h"
#include "platform/sdk/backend/PlayFabSettings.h"
#include "platform/ui/GUI.h"
#include "support/AppFrames.h"
#include "support/TempFolder.h"
#include "tools/TaskRuntime.h"

namespace tasktest {

using LocalTime = TaskRuntime::LocalTime;
using namespace std::chrono_literals;

// Adds the time of day to midnight without any time zone conversion, so an hour of 24 gives
// midnight of the next day.
inline LocalTime At(int year, unsigned month, unsigned day, int hour, int minute = 0, int second = 0) {
    return LocalTime(std::chrono::sys_days{std::chrono::year{year} / month / day} + std::chrono::hours(hour) +
                     std::chrono::minutes(minute) + std::chrono::seconds(second));
}

// Whole seconds since the epoch as the local clock reads, the form scheduledStart takes: At(1970,
// 1, 1, 1) gives 3600.
inline int64_t Seconds(LocalTime time) { return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count(); }

inline std::shared_ptr<TaskRuntime::ExecuteTask> Task(std::string function, bool enabled = true) {
    auto task = std::make_shared<TaskRuntime::ExecuteTask>();
    task->functionName = std::move(function);
    task->enabled = enabled;
    return task;
}

// The task pointers are shared, so a test that keeps its own copy can look at the same task after
// the scheduler has run it.
inline std::shared_ptr<TaskRuntime::ExecuteSchedule> Schedule(std::string name, LocalTime start, int32_t period,
                                                              std::vector<std::shared_ptr<TaskRuntime::ExecuteTask>> tasks = {},
                                                              std::vector<int32_t> waits = {}) {
    auto schedule = std::make_shared<TaskRuntime::ExecuteSchedule>();
    schedule->name = std::move(name);
    schedule->scheduledStart = Seconds(start);
    schedule->scheduledDuration = period;
    schedule->tasks = std::move(tasks);
    schedule->taskWaits = std::move(waits);
    return schedule;
}

// A scheduler on a clock of the test's own, with private and data folders of its own (the
// administrative interface is registered with the program's tool types).
class TaskRuntimeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        engine::Screen::Reset();
        ui::GUI::Reset();
        engine::Application::SetPersistentDataPath((folder / "private").string());
        engine::Application::SetDataPath((folder / "app" / "Data").string());
        engine::PlayerPrefs::Open(":memory:");
        playfab::PlayFabSettings::Reset();
        // Reads now through this on each call, so assigning now moves the scheduler's clock.
        // TearDown must replace the function, or it would point to a destroyed fixture.
        TaskRuntime::SetLocalClock([this] { return now; });
        runtime = engine::GameObject::Create("Scheduler")->AddComponent<TaskRuntime>();
        runtime->settings = TaskRuntimeSettings{};
    }
    void TearDown() override {
        // The application goes first, while the clock and preferences its components may use are
        // still in place.
        engine::Application::Reset();
        TaskRuntime::SetLocalClock({});
        engine::PlayerPrefs::Close();
        playfab::PlayFabSettings::Reset();
        ui::GUI::Reset();
        engine::Screen::Reset();
    }

    static void Frame(float seconds = 1.0f) { engine::Application::RunFrame(seconds); }
    // Steps one game second per frame and gives up after 20 s of real time. These frames leave now
    // unchanged, so no schedule comes due through waiting here.
    static bool RunUntil(const std::function<bool()>& done) { return testsupport::RunAppFramesUntil(done, 1.0f, 20.0); }
    // Frames at each clock reading, in order.
    void FramesAt(std::initializer_list<LocalTime> times) {
        for (LocalTime time : times) {
            // Set before the frame, so that the frame's Update already sees this reading.
            now = time;
            Frame();
        }
    }
    // Starts the component and gives the selected data set its schedules, as the store would.
    void Give(TaskRuntime::Schedules schedules) {
        // Start must have run before the schedules are assigned, so that they replace what the
        // selected data set holds after start-up.
        Frame();
        runtime->selectedData().schedules = std::move(schedules);
    }
    [[nodiscard]] int Logged(std::string_view fragment) const {
        int count = 0;
        // Adds 1 for a matching line and 0 otherwise, so a line with the fragment twice counts
        // once.
        for (const auto& line : log.Lines()) count += line.text.find(fragment) != std::string::npos;
        return count;
    }
    // Lies beside the data folder, not inside it.
    [[nodiscard]] std::filesystem::path TaskLogs() const { return folder / "app" / "TaskLogs"; }

    testsupport::TempFolder folder{"tasks"};
    engine::LogCapture log;
    LocalTime now = At(2024, 5, 1, 8);
    TaskRuntime* runtime = nullptr;
};

}  // namespace tasktest
