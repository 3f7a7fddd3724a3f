#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"
#include "platform/tween/Tween.h"

namespace tween {

// What an editor tween component animates on its own transform.
enum class TweenAnimationType : int32_t { LocalMove = 0, LocalRotate = 1, Scale = 2 };

// A tween set up in the editor on a scene object ("tween.TweenAnimation"): it owns one tween
// made from its settings when it wakes, which it plays forward, backward, completes, restarts,
// rewinds, kills and recreates on request. The tween is made paused unless autoPlay, and with
// auto-kill off unless autoKill, so that it can be played both ways.
// Fields: animationType, endValue, duration (>= 0), delay, easeType, autoPlay, autoKill, isValid.
class TweenAnimation : public engine::Behaviour {
public:
    TweenAnimationType animationType = TweenAnimationType::LocalMove;
    glm::vec3 endValue{0.0f};
    float duration = 1.0f;
    float delay = 0.0f;
    Ease easeType = kDefaultEase;
    bool autoPlay = true;
    bool autoKill = false;
    // False once the settings were found unusable; ForceInit marks it valid again.
    bool isValid = true;

    // The tween; null before waking and after Kill.
    [[nodiscard]] const TweenHandle& tween() const noexcept { return tween_; }

    void PlayForward();
    void PlayBackwards();
    void Complete();
    void Restart();
    void Rewind();
    void Kill();
    // Kills the current tween and makes a new one from the settings (paused).
    void RecreateTween();
    // Marks it valid, recreates the tween and reads its start values at once.
    void ForceInit();

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<TweenAnimation>& b);

private:
    void CreateTween();
    TweenHandle tween_;
};

}  // namespace tween
