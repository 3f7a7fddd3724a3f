/*
 * Runs the clock and life cycle of one tween. Step turns elapsed time into a position, Goto clamps
 * and eases it for Apply, and Finish reports completion and may kill the tween. Callbacks run
 * inside these calls and may kill it, so killed_ is tested again after Goto.
 */
#include "platform/tween/Tween.h"

#include <cmath>

namespace tween {

Tween::Tween(float duration) : duration_(std::isfinite(duration) && duration > 0.0f ? duration : 0.0f) {}

void Tween::Init() {
    if (started_) return;
    // Set before Startup, so a getter that reaches back into this tween cannot start it twice.
    started_ = true;
    Startup();
}

void Tween::ForceInit() {
    if (!killed_) Init();
}

void Tween::Goto(float position) {
    Init();
    position_ = position < 0.0f ? 0.0f : (position > duration_ ? duration_ : position);
    // A zero duration cannot be divided by, so it jumps to the end going forward and to the start
    // going backward.
    const float t = duration_ > 0.0f ? position_ / duration_ : (position_ >= duration_ && !backwards_ ? 1.0f : 0.0f);
    Apply(Evaluate(ease_, t));
    if (onUpdate_) onUpdate_();
}

void Tween::Finish() {
    complete_ = true;
    playing_ = false;
    if (onComplete_) {
        const Callback callback = onComplete_;  // the callback may replace or kill this tween
        callback();
    }
    if (autoKill_) Kill();
}

void Tween::Step(float seconds) {
    if (killed_ || !playing_) return;
    if (!(seconds > 0.0f)) seconds = 0.0f;
    if (!backwards_ && delayLeft_ > 0.0f) {
        delayLeft_ -= seconds;
        if (delayLeft_ > 0.0f) return;
        // Time beyond the delay is carried into the motion: 0.5 left and a step of 0.75 moves by
        // 0.25.
        seconds = -delayLeft_;
        delayLeft_ = 0.0f;
    }
    if (backwards_) {
        Goto(position_ - seconds);
        if (!killed_ && position_ <= 0.0f) playing_ = false;
        return;
    }
    complete_ = false;
    Goto(position_ + seconds);
    if (!killed_ && position_ >= duration_) Finish();
}

void Tween::PlayForward() {
    if (killed_) return;
    backwards_ = false;
    playing_ = !(complete_ && position_ >= duration_);
}

void Tween::PlayBackwards() {
    if (killed_) return;
    backwards_ = true;
    complete_ = false;
    playing_ = position_ > 0.0f || !started_;
}

void Tween::Complete() {
    if (killed_ || complete_) return;
    backwards_ = false;
    delayLeft_ = 0.0f;
    Goto(duration_);
    if (!killed_) Finish();
}

void Tween::Restart() {
    if (killed_) return;
    backwards_ = false;
    complete_ = false;
    delayLeft_ = delay_;
    Goto(0.0f);
    playing_ = true;
}

void Tween::Rewind() {
    if (killed_) return;
    backwards_ = false;
    complete_ = false;
    playing_ = false;
    delayLeft_ = delay_;
    // An unstarted tween is not applied, which would read its start values too early.
    if (started_) Goto(0.0f);
    position_ = 0.0f;
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete) Complete();
    // Completing may already have killed the tween through auto-kill, and OnKill must not run
    // twice.
    if (killed_) return;
    killed_ = true;
    playing_ = false;
    if (onKill_) {
        const Callback callback = onKill_;
        callback();
    }
}

}  // namespace tween
