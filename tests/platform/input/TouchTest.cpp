#include "platform/input/Touch.h"

#include <gtest/gtest.h>

#include "platform/core/Application.h"

namespace {

class TouchTest : public ::testing::Test {
protected:
    void TearDown() override {
        input::Touch::Reset();
        engine::Application::Reset();
    }
};

TEST_F(TouchTest, FingersGoDownMoveAndLift) {
    input::Touch::FingerDown(3, {100.0f, 200.0f});
    input::Touch::FingerDown(1, {50.0f, 60.0f}, true);
    ASSERT_EQ(input::Touch::Fingers().size(), 2u);
    EXPECT_EQ(input::Touch::Fingers()[0].index(), 3);
    EXPECT_TRUE(input::Touch::Fingers()[1].startedOverGui());
    input::Touch::FingerMove(3, {110.0f, 190.0f});
    input::Touch::FingerMove(9, {0.0f, 0.0f});  // not down: nothing
    EXPECT_EQ(input::Touch::Fingers()[0].screenPosition(), glm::vec2(110.0f, 190.0f));
    EXPECT_EQ(input::Touch::Fingers()[0].startScreenPosition(), glm::vec2(100.0f, 200.0f));
    input::Touch::FingerDown(3, {5.0f, 5.0f});  // down again: lifted first, now last
    EXPECT_EQ(input::Touch::Fingers()[1].index(), 3);
    EXPECT_EQ(input::Touch::Fingers()[1].screenDelta(), glm::vec2(0.0f));
    input::Touch::FingerUp(1);
    input::Touch::FingerUp(1);
    EXPECT_EQ(input::Touch::Fingers().size(), 1u);
}

TEST_F(TouchTest, DeltaIsTheMovementOfTheCurrentFrame) {
    input::Touch::FingerDown(0, {10.0f, 10.0f});
    input::Touch::FingerMove(0, {12.0f, 10.0f});
    input::Touch::FingerMove(0, {15.0f, 11.0f});
    const input::Finger& f = input::Touch::Fingers()[0];
    engine::Application::RunFrame(0.02f);
    EXPECT_EQ(f.screenDelta(), glm::vec2(5.0f, 1.0f)) << "moves between frames are the next frame's";
    EXPECT_EQ(f.lastScreenPosition(), glm::vec2(10.0f, 10.0f));
    engine::Application::RunFrame(0.02f);
    EXPECT_EQ(f.screenDelta(), glm::vec2(0.0f)) << "it did not move in this frame";
    input::Touch::FingerMove(0, {20.0f, 11.0f});
    engine::Application::RunFrame(0.02f);
    EXPECT_EQ(f.screenDelta(), glm::vec2(5.0f, 0.0f));
}

TEST_F(TouchTest, FilterLeavesOutFingersBegunOverTheUi) {
    input::Touch::FingerDown(0, {0.0f, 0.0f}, true);
    const input::FingerFilter filter(true);
    const input::FingerFilter all(false);
    EXPECT_EQ(filter.Count(), 0);
    EXPECT_EQ(all.Count(), 1);
    input::Touch::FingerDown(1, {100.0f, 0.0f});
    input::Touch::FingerDown(2, {300.0f, 0.0f});
    const auto fingers = filter.GetFingers();
    ASSERT_EQ(fingers.size(), 2u);
    EXPECT_EQ(input::FingerFilter::ScreenCenter(fingers), glm::vec2(200.0f, 0.0f));
    EXPECT_FLOAT_EQ(input::FingerFilter::ScreenSpread(fingers), 100.0f);
    input::Touch::FingerMove(2, {500.0f, 0.0f});
    engine::Application::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(input::FingerFilter::ScreenSpread(fingers), 200.0f);
    EXPECT_FLOAT_EQ(input::FingerFilter::LastScreenSpread(fingers), 100.0f);
    EXPECT_EQ(input::FingerFilter::LastScreenCenter(fingers), glm::vec2(200.0f, 0.0f));
    EXPECT_EQ(input::FingerFilter::ScreenCenter({}), glm::vec2(0.0f));
}

}  // namespace
