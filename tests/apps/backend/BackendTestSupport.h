/*
 * Starts a real HTTP server inside the test process, points the SDK's static settings at it and
 * gives each test its own data folder. A test passes an outcome's callbacks to an SDK call and
 * then pumps frames until one of them has run. Settings and application state are static, so they
 * are reset both before and after each test.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "apps/backend/LocalBackendServer.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Task.h"
#include "platform/core/Time.h"
#include "platform/sdk/backend/PlayFabError.h"
#include "platform/sdk/backend/PlayFabSettings.h"

namespace backendtest {

// A local backend on 127.0.0.1 and an SDK pointed at it, with a private data folder per test.
class BackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::Reset();
        // The thread that runs the test is declared the main thread, since it is the one that
        // pumps the frames.
        engine::MainThreadQueue::SetMainThread();
        playfab::PlayFabSettings::Reset();
        // The process id keeps test programs running at the same time out of each other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("backend-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        engine::Application::SetPersistentDataPath(folder_.string());
        // The address is read from the server below, so it has to be started first. A failed start
        // ends SetUp, and the test body is skipped.
        ASSERT_TRUE(server.Start());
        auto& settings = playfab::PlayFabSettings::staticSettings();
        settings.BackendUrl = server.baseUrl();
        settings.TitleId = server.settings().titleId;
        settings.RequestTimeoutSeconds = 5;
    }
    void TearDown() override {
        server.Stop();
        playfab::PlayFabSettings::Reset();
        engine::Application::Reset();
        std::filesystem::remove_all(folder_);
    }

    // Runs frames until done() holds (at most 10 s of wall time).
    static bool Pump(const std::function<bool()>& done) { return engine::RunFramesUntil(done, 0.05f, 10.0); }

    engine::LogCapture log;
    Project::LocalBackend::LocalBackendServer server;
    std::filesystem::path folder_;
};

// The outcome of one callback-style call.
template <class Result>
struct Outcome {
    std::optional<Result> result;
    std::optional<playfab::PlayFabError> error;
    // Counts both callbacks together, so a test can tell a single answer from a repeated one.
    int calls = 0;
    [[nodiscard]] bool done() const { return calls > 0; }
    auto OnSuccess() {
        // The callback keeps a pointer to this outcome, which therefore must not move or go out of
        // scope while the call is pending.
        return [this](const Result& r) {
            result = r;
            ++calls;
        };
    }
    auto OnError() {
        return [this](const playfab::PlayFabError& e) {
            error = e;
            ++calls;
        };
    }
};

}  // namespace backendtest
