#pragma once

#include <cstdint>

namespace tween {

// Easing curves, stored as 32-bit integers in the library's order.
enum class Ease : int32_t {
    Unset = 0, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo, InOutExpo, InCirc, OutCirc,
    InOutCirc, InElastic, OutElastic, InOutElastic, InBack, OutBack, InOutBack, InBounce, OutBounce, InOutBounce,
};

// The library's default ease, used for Unset and for tweens that name none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress of `t` in [0, 1] (0 at 0, 1 at 1; elastic and back curves overshoot).
[[nodiscard]] float Evaluate(Ease ease, float t) noexcept;

}  // namespace tween
