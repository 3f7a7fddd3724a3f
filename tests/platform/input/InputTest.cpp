#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/input/Keyboard.h"
#include "platform/input/Mouse.h"

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::Reset(), input::Mouse::Reset(), input::Keyboard::Reset(); }
    void TearDown() override { SetUp(); }
};

// Edges fed between frames show in the next frame only; the held state lasts.
TEST_F(InputTest, ButtonAndKeyEdgesLastOneFrame) {
    input::Mouse::PressButton(0);
    input::Keyboard::PressKey(input::KeyCode::Escape);
    EXPECT_FALSE(input::Mouse::GetButtonDown(0));
    engine::Application::RunFrame(0.016f);
    EXPECT_TRUE(input::Mouse::GetButtonDown(0));
    EXPECT_TRUE(input::Mouse::GetButton(0));
    EXPECT_FALSE(input::Keyboard::backReleased());
    input::Mouse::ReleaseButton(0);
    input::Keyboard::ReleaseKey(input::KeyCode::Escape);
    engine::Application::RunFrame(0.016f);
    EXPECT_FALSE(input::Mouse::GetButtonDown(0));
    EXPECT_TRUE(input::Mouse::GetButtonUp(0));
    EXPECT_FALSE(input::Mouse::GetButton(0));
    EXPECT_TRUE(input::Keyboard::backReleased());
    engine::Application::RunFrame(0.016f);
    EXPECT_FALSE(input::Mouse::GetButtonUp(0));
    EXPECT_FALSE(input::Keyboard::GetKeyUp(input::KeyCode::Escape));
    EXPECT_FALSE(input::Mouse::GetButton(7));
}

}  // namespace
