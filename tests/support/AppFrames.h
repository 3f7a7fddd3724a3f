#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/core/Application.h"

namespace testsupport {

// Runs whole application frames (components' Start and Update, the main-thread queue, the end
// of the frame) until done() holds; false after realTimeoutSeconds of wall time.
inline bool RunAppFramesUntil(const std::function<bool()>& done, float frameStep = 0.1f, double realTimeoutSeconds = 10.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realTimeoutSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine::Application::RunFrame(frameStep);
        std::this_thread::yield();  // let workers make progress between frames
    }
    return true;
}

// Runs whole application frames of frameStep for about `seconds` of game time.
inline void RunAppFramesFor(double seconds, float frameStep = 0.1f) {
    const int frames = static_cast<int>(seconds / frameStep + 0.5);
    for (int i = 0; i < frames; ++i) engine::Application::RunFrame(frameStep);
}

}  // namespace testsupport
