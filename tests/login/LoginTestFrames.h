#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/core/Time.h"
#include "platform/net/WebRequestDriver.h"
#include "support/FrameLoopTest.h"

namespace logintest {

// Frames on a real-time clock of the test's own: it stands still while a web request is in
// flight and moves 0.25 s a frame otherwise, so back-off waits run at once and the moment a
// local server sees each attempt (clockNow) tells the waits between attempts.
class ClockedFrameTest : public testsupport::FrameLoopTest {
protected:
    void SetUp() override {
        FrameLoopTest::SetUp();
        clock_ = 0;
        engine::Time::SetRealtimeClock([] { return clock_.load(); });
    }
    void TearDown() override {
        engine::Time::SetRealtimeClock({});
        FrameLoopTest::TearDown();
    }

    // Runs frames until done() holds; false after 20 s of wall time.
    static bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (net::WebRequestDriver::Instance().ActiveCount() == 0) clock_ = clock_ + 0.25;
            Frame(0.25f);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    [[nodiscard]] static double clockNow() { return clock_.load(); }

    inline static std::atomic<double> clock_{0};
};

}  // namespace logintest
