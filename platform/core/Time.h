#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// The engine's clocks. Game time advances only through the frame loop (BeginFrame);
// the real-time clock reads a steady clock unless a test injects its own.
class Time {
public:
    // Seconds of game time the current frame advanced (scaled by timeScale); inside
    // FixedUpdate the fixed step.
    static float deltaTime();
    // Unscaled seconds of the current frame.
    static float unscaledDeltaTime();
    // Game seconds since start-up.
    static double time();
    static int64_t frameCount();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float timeScale();
    static void SetTimeScale(float scale);

    // Capture frame rate: while above 0, every frame advances game time by 1 / rate seconds
    // (before the time scale), however long it really takes. 0 (the default) turns it off.
    static int captureFramerate();
    static void SetCaptureFramerate(int framesPerSecond);

    // Real seconds since start-up (never scaled, never paused).
    static double realtimeSinceStartup();
    // Replaces the real-time clock; an empty function restores the steady clock.
    static void SetRealtimeClock(std::function<double()> clock);

    // Called by the frame loop at the start of a frame with the frame's unscaled length.
    static void BeginFrame(float unscaledDelta);
    // Called by the frame loop around the fixed steps.
    static void SetInFixedStep(bool inFixedStep);
    // Back to start-up state (tests).
    static void Reset();
};

}  // namespace engine
