#include "TaskRuntimeFixture.h"

#include <fstream>
#include <iterator>

#include "platform/core/SystemInfo.h"
#include "support/Files.h"
#include "tools/TaskScheduleStore.h"

namespace tasktest {
namespace {

class TaskRuntimeTest : public TaskRuntimeFixture {
protected:
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST(TaskRuntimeTime, OccurrencesMoveForwardByWholePeriodsToTheFirstNotEarlierThanNow) {
    const LocalTime start = At(2024, 5, 1, 10);
    EXPECT_EQ(TaskRuntime::NextOccurrence(start, 1, At(2024, 5, 1, 8)), start);
    EXPECT_EQ(TaskRuntime::NextOccurrence(start, 1, start), start) << "equal is not earlier";
    EXPECT_EQ(TaskRuntime::NextOccurrence(start, 1, start + 1ms), At(2024, 5, 2, 10));
    EXPECT_EQ(TaskRuntime::NextOccurrence(start, 7, At(2024, 5, 30, 0)), At(2024, 6, 5, 10));
    EXPECT_EQ(TaskRuntime::NextOccurrence(TaskRuntime::convertToDateTime(0), 1, At(2024, 5, 1, 8)), At(2024, 5, 2, 0));
    // Periods below one day never loop; a start beyond the calendar is no occurrence.
    EXPECT_EQ(TaskRuntime::NextOccurrence(start, 0, At(2030, 1, 1, 0)), std::nullopt);
    EXPECT_EQ(TaskRuntime::NextOccurrence(start, -3, At(2030, 1, 1, 0)), std::nullopt);
    auto huge = Schedule("Huge", start, 1);
    huge->scheduledStart = INT64_MAX;
    EXPECT_EQ(TaskRuntime::NextOccurrence(*huge, At(2024, 5, 1, 8)), std::nullopt);
    EXPECT_EQ(TaskRuntime::FormatTime(At(2024, 5, 1, 10, 0, 3), "yyyy-MM-dd HH-mm-ss"), "2024-05-01 10-00-03");
}

// The internal data set: every notice goes to the engine log.
TEST_F(TaskRuntimeTest, NoticesAndRunsComeOnTheFirstFrameAfterTheirTimesEveryDay) {
    Give({Schedule("Daily", At(2024, 5, 1, 10), 1, {Task("Grant")})});
    const std::string hour = "[美版內部] 排程 [Daily] 將於 1 小時後開始執行";
    const std::string five = "[美版內部] 排程 [Daily] 將於 5 分鐘後開始執行";
    const std::string run = "[美版內部] 開始執行排程: [Daily]";
    FramesAt({At(2024, 5, 1, 8), At(2024, 5, 1, 9)});
    EXPECT_EQ(Logged(hour), 0) << "exactly at the time: the next frame";
    FramesAt({At(2024, 5, 1, 9, 0, 1)});
    EXPECT_EQ(Logged(hour), 1);
    FramesAt({At(2024, 5, 1, 9, 30), At(2024, 5, 1, 9, 55, 1)});
    EXPECT_EQ(Logged(five), 1);
    FramesAt({At(2024, 5, 1, 10)});
    EXPECT_EQ(Logged(run), 0);
    FramesAt({At(2024, 5, 1, 10, 0, 1), At(2024, 5, 1, 10, 0, 2), At(2024, 5, 1, 10, 0, 3)});
    EXPECT_EQ(Logged(run), 1);
    FramesAt({At(2024, 5, 2, 9, 0, 1), At(2024, 5, 2, 9, 55, 1), At(2024, 5, 2, 10, 0, 1)});
    EXPECT_EQ(Logged(hour), 2);
    EXPECT_EQ(Logged(five), 2);
    EXPECT_EQ(Logged(run), 2);
}

TEST_F(TaskRuntimeTest, AStartAfterTheTimeWaitsForTheNextDayAndAStallGivesOneRun) {
    now = At(2024, 5, 1, 10, 30);
    Give({Schedule("Daily", At(2024, 5, 1, 10), 1, {Task("Grant")})});
    FramesAt({At(2024, 5, 1, 10, 30), At(2024, 5, 1, 23)});
    EXPECT_EQ(Logged("Daily"), 0);
    // Three periods pass between two frames: each kind fires once.
    FramesAt({At(2024, 5, 4, 10, 0, 1), At(2024, 5, 4, 10, 0, 2), At(2024, 5, 4, 10, 0, 3)});
    EXPECT_EQ(Logged("將於 1 小時後開始執行"), 1);
    EXPECT_EQ(Logged("將於 5 分鐘後開始執行"), 1);
    EXPECT_EQ(Logged("開始執行排程: [Daily]"), 1);
}

TEST_F(TaskRuntimeTest, AScheduleWithAPeriodBelowOneDayIsNeverRunAndReportedOnce) {
    Give({Schedule("Broken", At(2024, 5, 1, 7), 0, {Task("Grant")})});
    FramesAt({At(2024, 5, 1, 8), At(2024, 5, 1, 9), At(2024, 5, 2, 9)});
    EXPECT_EQ(Logged("開始執行排程"), 0);
    EXPECT_EQ(Logged("The schedule [Broken] is not run"), 1);
}

// Without a signed-in title the first task fails: the run stops there but still ends and logs.
TEST_F(TaskRuntimeTest, AFailedTaskEndsTheRunWithTheFailureNoticeTheEndLineAndTheLogFile) {
    Give({Schedule("Daily", At(2024, 5, 1, 10), 1, {Task("First"), Task("Second")}, {0})});
    FramesAt({At(2024, 5, 1, 9, 59, 59), At(2024, 5, 1, 10, 0, 3)});
    now = At(2024, 5, 1, 10, 7, 15);
    ASSERT_TRUE(RunUntil([&] { return Logged("執行完成") > 0; }));
    EXPECT_EQ(runtime->latestScheduleFailedMessage, "[美版內部] 上一次排程執行失敗，排程名稱 [Daily]，請檢查 Log 記錄");
    EXPECT_EQ(Logged(runtime->latestScheduleFailedMessage), 1);
    EXPECT_EQ(Logged("[美版內部] 排程 [Daily] 執行完成，結束時間: 2024-05-01 10-07-15，共 432 秒鐘"), 1);
    const std::string text = Read(TaskLogs() / "Daily_20240501100715.txt");
    EXPECT_EQ(text,
              "[美版內部] 開始執行排程: [Daily]，開始時間: 2024-05-01 10-00-03\n"
              "First: the administrative sign-in failed\n"
              "[美版內部] 排程 [Daily] 執行完成，結束時間: 2024-05-01 10-07-15，共 432 秒鐘\n");
    EXPECT_EQ(runtime->runningTaskCoroutineCount, 0);
}

TEST_F(TaskRuntimeTest, RunsOfOneNameEndingInOneSecondShareALogFileAndTheLaterWriteWins) {
    Give({Schedule("Twin", At(2024, 5, 1, 10), 1, {Task("FromFirst")}), Schedule("Twin", At(2024, 5, 1, 10), 1, {Task("FromSecond")})});
    FramesAt({At(2024, 5, 1, 9), At(2024, 5, 1, 10, 0, 1)});
    ASSERT_TRUE(RunUntil([&] { return Logged("執行完成") == 2; }));
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(TaskLogs())) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(Read(files[0]).find("FromSecond"), std::string::npos);
}

TEST(TaskRuntimeLogFile, LogNamesStayInsideTheLogFolder) {
    engine::Application::Reset();
    engine::Application::SetDataPath("/games/app/Data");
    const LocalTime end = At(2024, 5, 1, 10, 7, 15);
    EXPECT_EQ(TaskRuntime::LogFilePath("Daily", end), "/games/app/Data/../TaskLogs/Daily_20240501100715.txt");
    EXPECT_EQ(TaskRuntime::LogFilePath("../../etc/x", end), "/games/app/Data/../TaskLogs/.._.._etc_x_20240501100715.txt");
    EXPECT_EQ(TaskRuntime::LogFilePath("..", end), "/games/app/Data/../TaskLogs/_.._20240501100715.txt");
    EXPECT_EQ(TaskRuntime::LogFilePath("每日", end), "/games/app/Data/../TaskLogs/每日_20240501100715.txt");
    engine::Application::SetIsEditor(true);
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsEditor);
    EXPECT_EQ(TaskRuntime::LogFilePath("Daily", end), "/games/app/Data/../../TaskLogs/Daily_20240501100715.txt");
    engine::Application::Reset();
}

TEST_F(TaskRuntimeTest, SchedulesSurviveTheStoreAndCopiesAreNewObjects) {
    auto schedule = Schedule("Daily", At(2024, 5, 1, 10), 2, {Task("A"), Task("B", false)}, {5});
    schedule->tasks[1]->multiPlayerOption = 1;
    schedule->tasks[1]->playersKey = "winners";
    schedule->tasks[0]->functionArguments = R"({"amount":3})";
    std::string error;
    ASSERT_TRUE(TaskScheduleStore::Save(1, {schedule}, error)) << error;
    TaskRuntime::Schedules loaded;
    ASSERT_TRUE(TaskScheduleStore::Load(1, loaded, error)) << error;
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_NE(loaded[0], schedule);
    EXPECT_EQ(TaskScheduleStore::ToJson(loaded), TaskScheduleStore::ToJson({schedule}));
    EXPECT_EQ(loaded[0]->tasks[1]->playersKey, "winners");
    EXPECT_FALSE(loaded[0]->tasks[1]->enabled);
    EXPECT_EQ(loaded[0]->taskWaits, std::vector<int32_t>{5});

    TaskRuntime::Schedules none;
    EXPECT_TRUE(TaskScheduleStore::Load(0, none, error)) << "no file yet: no schedules";
    EXPECT_TRUE(none.empty());
    testsupport::WriteFile(TaskScheduleStore::FilePath(0), "{not json");
    EXPECT_FALSE(TaskScheduleStore::Load(0, none, error));
    EXPECT_NE(error.find("not readable"), std::string::npos);
}

TEST_F(TaskRuntimeTest, AQueuedTaskIsACopyAndAQuitWithTheInternalDataSetLogsItsNotice) {
    Give({});
    auto task = Task("Grant");
    runtime->pushExecuteTaskToQueue(*task);
    ASSERT_EQ(runtime->immediateQueueTasks.size(), 1u);
    EXPECT_NE(runtime->immediateQueueTasks.front().task, task);
    EXPECT_EQ(runtime->immediateQueueTasks.front().task->functionName, "Grant");

    engine::SystemInfo::SetMachineName("ops-desk");
    engine::Application::Quit();  // the notice needs no post: the quit goes through at once
    EXPECT_TRUE(engine::Application::isQuitting());
    EXPECT_EQ(Logged("來自 ops-desk 的應用程式已關閉"), 1);
    EXPECT_EQ(runtime->quitFlag, 2);
}

}  // namespace
}  // namespace tasktest
