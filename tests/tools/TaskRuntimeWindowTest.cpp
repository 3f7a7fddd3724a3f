/*
 * Drives the task runtime's window through simulated input and reads what came out from the
 * recorded draw commands. A test puts schedules into the runtime, calls Frame() to repaint, looks
 * controls up by kind and text, clicks them, and then compares the draw list with the runtime's
 * own fields. Mouse, keyboard and draw list are static state, so a lookup describes only the
 * latest repaint and input is reset around each test.
 */
#include <stdexcept>

#include "TaskRuntimeFixture.h"
#include "platform/input/Keyboard.h"
#include "platform/input/Mouse.h"
#include "platform/ui/GUIDrawList.h"

namespace tasktest {
namespace {

using ui::GUIDrawKind;
using ui::GUIDrawList;

// The window on the recorded draw list of the latest repaint.
class TaskRuntimeWindowTest : public TaskRuntimeFixture {
protected:
    void SetUp() override {
        TaskRuntimeFixture::SetUp();
        // A button or typed text left over from one test would otherwise act on the first repaint
        // of the next.
        input::Mouse::Reset();
        input::Keyboard::Reset();
    }
    void TearDown() override {
        input::Mouse::Reset();
        input::Keyboard::Reset();
        TaskRuntimeFixture::TearDown();
    }
    // Throws on a missing control, so the test ends with the text that was not found. ClickOn
    // reads the rectangle before its first Frame(), so the reference is not needed after the
    // repaint.
    static const ui::GUIDrawCommand& Drawn(GUIDrawKind kind, const std::string& text) {
        const ui::GUIDrawCommand* c = GUIDrawList::Find(kind, text);
        if (!c) throw std::runtime_error("not drawn: " + text);
        return *c;
    }
    static bool Shown(GUIDrawKind kind, const std::string& text) { return GUIDrawList::Find(kind, text) != nullptr; }
    static void Click(GUIDrawKind kind, const std::string& text) { ClickOn(Drawn(kind, text)); }
    // A click in the middle of a control (the fixed widths let neighbours overlap at its edges).
    static void ClickOn(const ui::GUIDrawCommand& c) {
        // Mouse y counts up from the bottom and draw rectangles count down from the top. On a
        // 600-high screen, a 20-high control at y = 100 is clicked at 600 - 110 = 490.
        input::Mouse::SetPosition({c.rect.x + c.rect.width / 2,
                                   static_cast<float>(engine::Screen::height()) - (c.rect.y + c.rect.height / 2)});
        // Press and release each get their own repaint, and after the second one the draw list
        // shows the result of the click.
        input::Mouse::PressButton(0);
        Frame();
        input::Mouse::ReleaseButton(0);
        Frame();
    }

    // A daily schedule from 1970 with a title-wide task, a player-list task and a segment task.
    TaskRuntime::Schedules Sample() {
        auto players = Task("Reward");
        players->multiPlayerOption = 1;
        players->playersKey = "winners";
        auto segment = Task("Mail");
        segment->segmentId = "S9";
        // Two waits serve three tasks, each standing between neighbours: Grant, 0 minutes, Reward,
        // 7 minutes, Mail.
        auto schedule = Schedule("Daily", TaskRuntime::convertToDateTime(0), 1, {Task("Grant"), players, segment}, {0, 7});
        return {schedule};
    }
};

TEST_F(TaskRuntimeWindowTest, TheDataSetChoiceGivesWayToALabelWhileATaskRuns) {
    Frame();
    EXPECT_TRUE(Shown(GUIDrawKind::Label, "資料讀取中"));
    EXPECT_TRUE(Drawn(GUIDrawKind::ToolbarButton, "美版內部").on);
    runtime->internalData.schedules = TaskRuntime::Schedules{};
    runtime->runningTaskCoroutineCount = 1;
    Frame();
    EXPECT_TRUE(Shown(GUIDrawKind::Label, "Task 執行中不允許切換伺服器，當前伺服器: 美版內部"));
    EXPECT_FALSE(Shown(GUIDrawKind::ToolbarButton, "美版內部"));
    EXPECT_FALSE(Shown(GUIDrawKind::Label, "資料讀取中"));
    EXPECT_TRUE(Shown(GUIDrawKind::ToolbarButton, "執行狀況"));
    EXPECT_EQ(Drawn(GUIDrawKind::ToolbarButton, "執行狀況").fontSize, engine::Screen::height() / 50);
    // The count was raised by hand with no coroutine behind it, so it is put back before the
    // tear-down.
    runtime->runningTaskCoroutineCount = 0;
}

TEST_F(TaskRuntimeWindowTest, TheStatusViewShowsNextRunsTasksPlayersAndWaits) {
    Give(Sample());
    Frame();
    EXPECT_TRUE(Shown(GUIDrawKind::Label, "Daily"));
    // With a one-day period counted from start 0, 16 hours left means the clock stands 8 hours
    // into the current period.
    EXPECT_TRUE(Shown(GUIDrawKind::Label, "下次執行時間:0天16時0分0秒後")) << "from 1970 by whole days";
    Click(GUIDrawKind::Button, "+");
    EXPECT_TRUE(Shown(GUIDrawKind::Label, "每1天執行一次"));
    EXPECT_TRUE(Shown(GUIDrawKind::Label, "-")) << "empty arguments";
    EXPECT_TRUE(Shown(GUIDrawKind::Label, "自訂: winners 人數: None"));
    EXPECT_TRUE(Shown(GUIDrawKind::Label, "(全域一次)"));
    EXPECT_TRUE(Shown(GUIDrawKind::Label, "間隔0分後繼續執行"));
    EXPECT_TRUE(Shown(GUIDrawKind::Label, "間隔7分後繼續執行"));
    for (const auto& c : GUIDrawList::commands()) EXPECT_EQ(c.text.find("1970"), std::string::npos) << "no start date for 0";
    // The segment's name and count are asked for; a lookup that fails leaves the count unknown.
    ASSERT_TRUE(RunUntil([&] { return Shown(GUIDrawKind::Button, "重讀人數"); }));
    // The re-read button marks the end of the lookup, so the label is read only now. The id S9
    // fills the place of the name as well.
    const auto& segment = Drawn(GUIDrawKind::Label, "S9(S9) 人數: -");
    EXPECT_FLOAT_EQ(segment.rect.width, runtime->labelStyle.CalcSize(ui::GUIContent("S9(S9) 人數: -")).x + 20);

    // The value is text holding a JSON array. Its two elements give the count 2 in place of None,
    // and the text itself is drawn unchanged.
    runtime->internalSharedDatas.set("winners", engine::Value(std::string(R"(["P1","P2"])")));
    Frame();
    EXPECT_TRUE(Shown(GUIDrawKind::Label, "自訂: winners 人數: 2"));
    EXPECT_TRUE(Shown(GUIDrawKind::Label, R"(["P1","P2"])"));
    Click(GUIDrawKind::Button, "清除");
    EXPECT_TRUE(runtime->internalSharedDatas.empty());
}

TEST_F(TaskRuntimeWindowTest, RunNowQueuesOneCopyOnlyWhenConfirmed) {
    Give(Sample());
    Frame();
    Click(GUIDrawKind::Button, "+");
    const auto& original = (*runtime->internalData.schedules)[0]->tasks[0];
    Click(GUIDrawKind::Button, "立即執行");
    Click(GUIDrawKind::Button, "取消");
    EXPECT_TRUE(runtime->immediateQueueTasks.empty());
    // The pending question is kept per task, keyed by the task pointer, so cancelling must clear
    // it for this very task.
    EXPECT_FALSE(runtime->executeImmediatelyAsks[original]);
    Click(GUIDrawKind::Button, "立即執行");
    Click(GUIDrawKind::Button, "確定");
    ASSERT_EQ(runtime->immediateQueueTasks.size(), 1u);
    // The pointers must differ while the function name matches, which shows that the queue holds a
    // copy and not the scheduled task.
    EXPECT_NE(runtime->immediateQueueTasks.front().task, original);
    EXPECT_EQ(runtime->immediateQueueTasks.front().task->functionName, "Grant");
}

TEST_F(TaskRuntimeWindowTest, TheEditViewWorksOnACopyThatLeavingItDiscards) {
    Give(Sample());
    (*runtime->internalData.schedules)[0]->scheduledStart = 86400;
    Frame();
    Click(GUIDrawKind::ToolbarButton, "編輯排程");
    ASSERT_TRUE(runtime->editingData.has_value());
    auto& copy = (*runtime->editingData->schedules)[0];
    // The schedule objects are copied too, not just the list; with shared ones, an edit would
    // reach the saved data at once.
    EXPECT_NE(copy, (*runtime->internalData.schedules)[0]);
    Click(GUIDrawKind::Button, "+");
    // Moving the second task up leaves the waits where they were.
    const auto reward = copy->tasks[1];
    const auto& arrows = GUIDrawList::commands();
    std::vector<const ui::GUIDrawCommand*> ups;
    for (const auto& c : arrows)
        if (c.kind == GUIDrawKind::Button && c.text == "↑") ups.push_back(&c);
    ASSERT_EQ(ups.size(), 4u);  // the schedule's and three tasks'
    // Index 0 is the schedule's arrow and 1 the first task's, so 2 moves the second task. The
    // command is copied because the click repaints and the pointers refer to the old list.
    ClickOn(ui::GUIDrawCommand(*ups[2]));
    EXPECT_EQ(copy->tasks[0], reward);
    EXPECT_EQ(copy->taskWaits, (std::vector<int32_t>{0, 7}));
    // Letters in the start field make it 0.
    Click(GUIDrawKind::TextField, "86400");
    input::Keyboard::Type("x");
    Frame();
    EXPECT_EQ(copy->scheduledStart, 0);
    // Deleting a task waits for the next pass, and takes the wait before it.
    Click(GUIDrawKind::Button, "新增任務");
    EXPECT_EQ(copy->tasks.size(), 4u);
    // Adding a task appends a wait of 0, which keeps the waits one fewer than the tasks.
    EXPECT_EQ(copy->taskWaits, (std::vector<int32_t>{0, 7, 0}));
    // The order is now Reward, Grant, Mail, new task. Removing index 2 drops Mail and
    // taskWaits[1], the 7, so {0, 7, 0} becomes {0, 0}. The index then returns to -1, so a later
    // pass does not delete again.
    runtime->scheduleDeleteTemp = 0;
    runtime->taskDeleteTemp = 2;
    Frame();
    EXPECT_EQ(copy->tasks.size(), 3u);
    EXPECT_EQ(copy->taskWaits, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(runtime->scheduleDeleteTemp, -1);

    // This discards editingData, and the reference named copy points into it, so it must not be
    // used from here on.
    Click(GUIDrawKind::ToolbarButton, "執行狀況");
    EXPECT_FALSE(runtime->editingData.has_value());
    EXPECT_EQ((*runtime->internalData.schedules)[0]->scheduledStart, 86400);
    Click(GUIDrawKind::ToolbarButton, "編輯排程");
    EXPECT_EQ((*runtime->editingData->schedules)[0]->scheduledStart, 86400) << "a new copy of the saved data";
}

}  // namespace
}  // namespace tasktest
