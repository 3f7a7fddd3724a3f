#include "platform/core/Debug.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace engine {
namespace {

// A sink must not be called once RemoveSink has returned: its owner (a LogCapture, say) is
// usually destroyed right after. Here a worker's log line is held inside an earlier sink while
// another thread removes a later one.
TEST(DebugTest, RemoveSinkWaitsForCallsInFlight) {
    LogCapture quiet;
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    const int blocker = Debug::AddSink([&](LogType, const std::string& text) {
        if (text != "from worker") return;
        holding = true;
        while (!release) std::this_thread::yield();
    });
    std::atomic<bool> removed{false};
    std::atomic<int> callsAfterRemoval{0};
    const int probe = Debug::AddSink([&](LogType, const std::string&) {
        if (removed) ++callsAfterRemoval;
    });

    std::thread worker([] { Debug::Log("from worker"); });
    while (!holding) std::this_thread::yield();
    std::thread remover([&] {
        Debug::RemoveSink(probe);
        removed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    release = true;
    worker.join();
    remover.join();
    Debug::RemoveSink(blocker);

    EXPECT_TRUE(removed);
    EXPECT_EQ(callsAfterRemoval, 0);
}

// Sinks may log and may remove themselves without deadlocking.
TEST(DebugTest, SinksMayLogAndRemoveThemselves) {
    LogCapture capture;
    int calls = 0;
    int token = 0;
    token = Debug::AddSink([&](LogType, const std::string& text) {
        ++calls;
        if (text == "outer") Debug::Log("inner");
        if (text == "inner") Debug::RemoveSink(token);
    });
    Debug::Log("outer");
    Debug::Log("after");
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(capture.Contains("inner"));
    EXPECT_TRUE(capture.Contains("after"));
}

// Captures come and go while workers log, as in tests whose code logs from the pool.
TEST(DebugTest, CapturesEndSafelyWhileOtherThreadsLog) {
    LogCapture quiet;
    std::atomic<bool> stop{false};
    std::atomic<bool> logged{false};
    std::thread worker([&] {
        while (!stop) {
            Debug::LogWarning("busy");
            logged = true;
        }
    });
    // The worker logs at least once, however late it starts, before captures come and go.
    while (!logged) std::this_thread::yield();
    for (int i = 0; i < 200; ++i) {
        auto capture = std::make_unique<LogCapture>();
        std::this_thread::yield();
        capture.reset();
    }
    stop = true;
    worker.join();
    EXPECT_TRUE(quiet.Contains(LogType::Warning, "busy"));
}

}  // namespace
}  // namespace engine
