#include "platform/core/Time.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace engine {
namespace {

struct TimeState {
    float delta = 0.0f;
    float unscaledDelta = 0.0f;
    double gameTime = 0.0;
    int64_t frames = 0;
    float fixedDelta = 0.02f;
    float scale = 1.0f;
    int captureFramerate = 0;
    bool inFixedStep = false;
    std::mutex clockMutex;
    std::function<double()> clock;
    // Set while `clock` holds a test's clock, so the steady clock is read without the lock.
    std::atomic<bool> clockInjected{false};
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

TimeState& State() {
    static TimeState state;
    return state;
}

}  // namespace

float Time::deltaTime() {
    auto& s = State();
    return s.inFixedStep ? s.fixedDelta : s.delta;
}
float Time::unscaledDeltaTime() { return State().unscaledDelta; }
double Time::time() { return State().gameTime; }
int64_t Time::frameCount() { return State().frames; }
float Time::fixedDeltaTime() { return State().fixedDelta; }
void Time::SetFixedDeltaTime(float seconds) { State().fixedDelta = seconds; }
float Time::timeScale() { return State().scale; }
void Time::SetTimeScale(float scale) { State().scale = scale < 0.0f ? 0.0f : scale; }

int Time::captureFramerate() { return State().captureFramerate; }
void Time::SetCaptureFramerate(int framesPerSecond) { State().captureFramerate = framesPerSecond > 0 ? framesPerSecond : 0; }

double Time::realtimeSinceStartup() {
    auto& s = State();
    if (s.clockInjected.load(std::memory_order_acquire)) {
        std::lock_guard lock(s.clockMutex);
        if (s.clock) return s.clock();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
}

void Time::SetRealtimeClock(std::function<double()> clock) {
    auto& s = State();
    std::lock_guard lock(s.clockMutex);
    s.clock = std::move(clock);
    s.clockInjected.store(static_cast<bool>(s.clock), std::memory_order_release);
}

void Time::BeginFrame(float unscaledDelta) {
    auto& s = State();
    s.unscaledDelta = unscaledDelta;
    s.delta = unscaledDelta * s.scale;
    s.gameTime += s.delta;
    ++s.frames;
}

void Time::SetInFixedStep(bool inFixedStep) { State().inFixedStep = inFixedStep; }

void Time::Reset() {
    auto& s = State();
    s.inFixedStep = false;
    s.delta = 0.0f;
    s.unscaledDelta = 0.0f;
    s.gameTime = 0.0;
    s.frames = 0;
    s.fixedDelta = 0.02f;
    s.scale = 1.0f;
    s.captureFramerate = 0;
    SetRealtimeClock({});
    s.start = std::chrono::steady_clock::now();
}

}  // namespace engine
