#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "platform/tween/TextTween.h"
#include "platform/tween/Tween.h"
#include "platform/tween/ValueTween.h"

namespace tween {

// The tweening library: makes tweens and steps the live ones once per frame with the frame's
// game time (from a behaviour on a hidden persistent object, made with the first tween).
// New tweens play at once. Main thread only.
class Tweens {
public:
    // A float from getter() to `end` over `duration` seconds; the setter is the step callback.
    static std::shared_ptr<ValueTween<float>> To(ValueTween<float>::Getter getter, ValueTween<float>::Setter setter,
                                                 float end, float duration);
    static std::shared_ptr<ValueTween<glm::vec3>> To(ValueTween<glm::vec3>::Getter getter,
                                                     ValueTween<glm::vec3>::Setter setter, glm::vec3 end, float duration);
    // A text from getter() to `end` (linear unless an ease is set).
    static std::shared_ptr<TextTween> Text(TextTween::Getter getter, TextTween::Setter setter, std::string end,
                                           float duration, ScrambleMode scramble = ScrambleMode::None,
                                           std::string scrambleChars = {});
    // Calls `callback` once `seconds` of game time have passed (a tween with nothing to move).
    static TweenHandle DelayedCall(float seconds, std::function<void()> callback);

    // Steps every live tween by `seconds`, in creation order, and forgets the killed ones.
    static void Update(float seconds);
    [[nodiscard]] static std::size_t ActiveCount();
    // Kills every tween without completing it.
    static void KillAll();

    // Adds a tween made by other code (an editor tween component's kind).
    static void Add(const TweenHandle& tween);
};

}  // namespace tween
