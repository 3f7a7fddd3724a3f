#pragma once

#include <functional>
#include <memory>

#include "platform/tween/Ease.h"

namespace tween {

// One running animation of the tweening library, shared by its handles. It moves a position
// from 0 to its duration (after a delay) and applies the eased progress to its target on
// every step. Playing forward to the end completes it (OnComplete; then it is killed unless
// auto-kill is off); playing backward to the start pauses it there. Killing it stops it for
// good: killed without completing, the target stays where it is and OnComplete never runs.
// Start values are read when the tween first steps, or at ForceInit.
class Tween {
public:
    using Callback = std::function<void()>;
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease) { ease_ = ease; return *this; }
    Tween& SetDelay(float seconds) { delay_ = seconds > 0.0f ? seconds : 0.0f; delayLeft_ = delay_; return *this; }
    Tween& SetAutoKill(bool autoKill) { autoKill_ = autoKill; return *this; }
    // Called after every step that moved the target.
    Tween& OnUpdate(Callback callback) { onUpdate_ = std::move(callback); return *this; }
    Tween& OnComplete(Callback callback) { onComplete_ = std::move(callback); return *this; }
    Tween& OnKill(Callback callback) { onKill_ = std::move(callback); return *this; }

    [[nodiscard]] float duration() const noexcept { return duration_; }
    [[nodiscard]] float position() const noexcept { return position_; }
    [[nodiscard]] Ease ease() const noexcept { return ease_; }
    [[nodiscard]] bool IsActive() const noexcept { return !killed_; }
    [[nodiscard]] bool IsPlaying() const noexcept { return !killed_ && playing_; }
    [[nodiscard]] bool IsBackwards() const noexcept { return backwards_; }
    [[nodiscard]] bool IsComplete() const noexcept { return complete_; }
    [[nodiscard]] bool IsInitialized() const noexcept { return started_; }

    void Play() { if (!killed_) playing_ = true; }
    void Pause() { playing_ = false; }
    void PlayForward();
    void PlayBackwards();
    // Jumps to the end and completes.
    void Complete();
    // Back to the start (with the delay again) and plays forward.
    void Restart();
    // Back to the start, paused.
    void Rewind();
    // Stops the tween for good; with `complete` it completes first.
    void Kill(bool complete = false);
    // Reads the start values now instead of at the first step.
    void ForceInit();

    // Advances by `seconds` (the library's per-frame update).
    void Step(float seconds);

protected:
    explicit Tween(float duration);
    // Reads the start values.
    virtual void Startup() {}
    // Moves the target to the eased progress (0 start, 1 end).
    virtual void Apply(float eased) { (void)eased; }

private:
    void Init();
    void Goto(float position);
    void Finish();

    float duration_;
    float delay_ = 0.0f;
    float delayLeft_ = 0.0f;
    float position_ = 0.0f;
    Ease ease_ = kDefaultEase;
    bool autoKill_ = true;
    bool playing_ = true;
    bool backwards_ = false;
    bool started_ = false;
    bool complete_ = false;
    bool killed_ = false;
    Callback onUpdate_, onComplete_, onKill_;
};

using TweenHandle = std::shared_ptr<Tween>;

}  // namespace tween
