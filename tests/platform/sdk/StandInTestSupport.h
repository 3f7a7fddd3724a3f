#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Task.h"

namespace standintest {

// An empty engine on this thread; frames advance game time 0.1 s each.
class StandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        engine::MainThreadQueue::SetMainThread();
    }
    void TearDown() override { engine::Application::Reset(); }
    static bool Pump(const std::function<bool()>& done) { return engine::RunFramesUntil(done, 0.1f, 10.0); }
    // Runs frames for `seconds` of game time.
    static void RunFor(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.1 + 0.5); ++i) engine::Application::RunFrame(0.1f);
    }
    engine::LogCapture log;
};

}  // namespace standintest
