#pragma once

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"

namespace animtest {

// Every test starts and ends with an empty engine and the animation types registered.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
    }
    void TearDown() override { engine::Application::Reset(); }
    engine::LogCapture log;
};

}  // namespace animtest
