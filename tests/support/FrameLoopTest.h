#pragma once

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"

namespace testsupport {

// A test on the main thread with an empty main-thread queue and a reset clock; Frame runs one
// frame's queue after advancing the clock.
class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThreadQueue::SetMainThread();
        engine::MainThreadQueue::Clear();
        engine::Time::Reset();
    }
    void TearDown() override {
        engine::MainThreadQueue::Clear();
        engine::Time::Reset();
    }
    static void Frame(float delta = 0.1f) {
        engine::Time::BeginFrame(delta);
        engine::MainThreadQueue::Drain();
    }

    engine::LogCapture log;
};

}  // namespace testsupport
