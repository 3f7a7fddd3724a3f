#include "platform/core/ProfilerRecorder.h"

#include <gtest/gtest.h>

#include "CoreTestSupport.h"

using namespace engine;

class ProfilerRecorderTest : public coretest::EngineTest {};

TEST_F(ProfilerRecorderTest, KeepsTheLastFramesSumsOldestFirst) {
    auto recorder = ProfilerRecorder::StartNew(ProfilerCategory::Render, "Draw Calls Count", 3);
    EXPECT_EQ(recorder.LastValue(), 0);
    for (int frame = 1; frame <= 4; ++frame) {
        ProfilerCounters::Sample("Draw Calls Count", frame);
        ProfilerCounters::Sample("Draw Calls Count", 10);
        ProfilerCounters::EndFrame();
    }
    EXPECT_EQ(recorder.Count(), 3);
    EXPECT_EQ(recorder.LastValue(), 14);
    EXPECT_EQ(recorder.GetSample(0), 12);
    EXPECT_DOUBLE_EQ(recorder.Average(), 13.0);
    EXPECT_THROW((void)recorder.GetSample(3), std::out_of_range);
    ProfilerCounters::EndFrame();  // a frame without samples records 0
    EXPECT_EQ(recorder.LastValue(), 0);
    recorder.Dispose();
    EXPECT_FALSE(recorder.Valid());
}

TEST_F(ProfilerRecorderTest, TheFrameLoopRecordsMainThreadTime) {
    auto recorder = ProfilerRecorder::StartNew(ProfilerCategory::Internal, std::string(ProfilerCounters::kMainThread), 15);
    Application::RunFrame(0.016f);
    Application::RunFrame(0.016f);
    EXPECT_EQ(recorder.Count(), 2);
    EXPECT_GT(recorder.LastValue(), 0);
}
