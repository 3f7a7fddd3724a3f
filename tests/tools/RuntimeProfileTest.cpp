/*
 * Tests the on-screen profiler by feeding it made-up counter values and reading the text it builds
 * or the box it draws. Samples go to the shared ProfilerCounters and count once EndFrame closes
 * the frame; Lines then formats them at once, while statsText changes on the component's own timer
 * during application frames. Screen, GUI, counters and application are global state, so the
 * fixture resets them before and after each test.
 */
#include "tools/RuntimeProfile.h"

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/SystemInfo.h"
#include "platform/ui/GUI.h"
#include "platform/ui/GUIDrawList.h"

namespace {

using DebugTool::RuntimeProfile;

class RuntimeProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        engine::Screen::Reset();
        ui::GUI::Reset();
        engine::ProfilerCounters::Reset();
        profile = engine::GameObject::Create("Profiler")->AddComponent<RuntimeProfile>();
    }
    void TearDown() override {
        engine::Application::Reset();
        engine::ProfilerCounters::Reset();
        ui::GUI::Reset();
        engine::Screen::Reset();
    }
    // Closes `frames` frames in which the main thread took `nanoseconds`.
    static void MainThreadFrames(int frames, std::int64_t nanoseconds) {
        for (int i = 0; i < frames; ++i) {
            engine::ProfilerCounters::Sample("Main Thread", nanoseconds);
            engine::ProfilerCounters::EndFrame();
        }
    }
    // Asks the component directly, so a test needn't wait for the next timed refresh of statsText.
    std::string Lines() {
        std::string text;
        profile->PrintRecorerInfo(text);
        return text;
    }
    engine::LogCapture log;
    RuntimeProfile* profile = nullptr;
};

TEST_F(RuntimeProfileTest, TheFrameAverageCountsOverFifteenFramesAndTogglingStartsItAgain) {
    ASSERT_EQ(profile->_recorderInfos.size(), 10u);
    EXPECT_EQ(profile->_recorderInfos[0].StatName, "Main Thread");
    EXPECT_EQ(profile->_recorderInfos[9].StatName, "Vertices Count");
    MainThreadFrames(5, 16600000);
    EXPECT_NE(Lines().find(" Frame Time : 5.5 ms\n"), std::string::npos) << "reads low until 15 frames are held";
    MainThreadFrames(14, 16600000);
    // Sampled before the last frame closes, so the values belong to it. They are printed without
    // averaging: 3,670,016 bytes / 1,048,576 = 3.50 MB.
    engine::ProfilerCounters::Sample("Draw Calls Count", 1234567);
    engine::ProfilerCounters::Sample("Texture Memory", 3 * 1048576 + 524288);
    MainThreadFrames(1, 16600000);
    const std::string text = Lines();
    EXPECT_NE(text.find(" Frame Time : 16.6 ms\n Fps : 60.2 \n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Draw Calls Count : 1,234,567\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Texture Memory : 3.50 MB\n"), std::string::npos) << text;

    // Disabling drops the recorders and enabling builds ten new ones with no history, so one frame
    // gives 16.6 / 15 = 1.1 ms.
    profile->SetEnabled(false);
    EXPECT_TRUE(profile->_recorderInfos.empty());
    profile->SetEnabled(true);
    ASSERT_EQ(profile->_recorderInfos.size(), 10u);
    MainThreadFrames(1, 16600000);
    EXPECT_NE(Lines().find(" Frame Time : 1.1 ms\n"), std::string::npos);
}

TEST_F(RuntimeProfileTest, TheTextRefreshesFiveTimesASecondWithTheDeviceAndCacheLines) {
    engine::SystemInfo::SetSystemMemorySize(7812);
    engine::Application::RunFrame(0.1f);  // Start: the first text comes 0.2 s later
    EXPECT_EQ(profile->statsText, "");
    // Two frames of 0.1 s make up the 0.2 s interval, which is five refreshes a second.
    engine::Application::RunFrame(0.1f);
    engine::Application::RunFrame(0.1f);
    EXPECT_NE(profile->statsText.find(" SysMem : 7812 M\n Cache Maximum Space : "), std::string::npos) << profile->statsText;
    EXPECT_NE(profile->statsText.find(" Cache Used Space : "), std::string::npos);
}

TEST_F(RuntimeProfileTest, TheBoxSitsUpperRightAndGrowsWithTheTextUsingTheSkinsOwnStyle) {
    engine::Screen::SetResolution(1920, 1080);
    std::string text;
    for (int i = 0; i < 15; ++i) text += " line\n";
    profile->statsText = text;
    // Far longer than the 0.1 s frame below, so the planted text isn't due for replacement before
    // it is drawn.
    profile->_restPrintFPSTime = 100.0f;
    engine::Application::RunFrame(0.1f);
    const ui::GUIDrawCommand* box = ui::GUIDrawList::Find(ui::GUIDrawKind::Box, text);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->fontSize, 21);
    // The width 1344 is 70% of 1920, and 566 + 1344 = 1910 leaves 10 pixels at the right edge. The
    // clip height 648 is 60% of 1080; the text's 21 * 18 = 378 fits within it.
    EXPECT_FLOAT_EQ(box->rect.x, 566.0f);
    EXPECT_FLOAT_EQ(box->rect.y, 30.0f);
    EXPECT_FLOAT_EQ(box->rect.width, 1344.0f);
    EXPECT_FLOAT_EQ(box->clip.height, 648.0f);
    EXPECT_FLOAT_EQ(box->rect.height, 21.0f * 18.0f);
    // The component sets the font size on the skin's shared box style, not on a copy, so without
    // the GUI reset it could carry over into later tests.
    EXPECT_EQ(profile->_style, &ui::GUI::skin().box());
    EXPECT_EQ(ui::GUI::skin().box().fontSize, 21);
}

}  // namespace
