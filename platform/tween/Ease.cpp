/*
 * Computes eased progress from linear progress as pure arithmetic, with no stored state. Evaluate
 * settles both ends first, so inside its switch t lies strictly between 0 and 1. The power curves
 * go through Power and the bounce curves through OutBounce, whose in and in-out forms are flipped
 * or half-size copies of the out form. The remaining curves are written out in place.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace tween {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

float OutBounce(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) { t -= 1.5f / 2.75f; return 7.5625f * t * t + 0.75f; }
    if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return 7.5625f * t * t + 0.9375f; }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float Power(float t, int n, int kind) {  // kind 0 in, 1 out, 2 in-out
    switch (kind) {
        case 0: return std::pow(t, static_cast<float>(n));
        case 1: return 1.0f - std::pow(1.0f - t, static_cast<float>(n));
        default:
            // The factor 2^(n-1) makes the halves meet at 0.5. For n = 3, t = 0.25 gives 4 *
            // 0.015625 = 0.0625 and t = 0.75 gives 1 - 0.125 / 2 = 0.9375, its mirror image.
            return t < 0.5f ? std::pow(2.0f, static_cast<float>(n - 1)) * std::pow(t, static_cast<float>(n))
                            : 1.0f - std::pow(-2.0f * t + 2.0f, static_cast<float>(n)) / 2.0f;
    }
}

}  // namespace

float Evaluate(Ease ease, float t) noexcept {
    // Written as a negation so that NaN also ends here. Fixing the ends matters for curves that
    // miss them: InExpo would give 2^-10 at 0.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // Unset is swapped for the default before the switch, so it acts as OutQuad: t = 0.5 gives
    // 0.75.
    switch (ease == Ease::Unset ? kDefaultEase : ease) {
        case Ease::Unset:
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine: return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad: return Power(t, 2, 0);
        case Ease::OutQuad: return Power(t, 2, 1);
        case Ease::InOutQuad: return Power(t, 2, 2);
        case Ease::InCubic: return Power(t, 3, 0);
        case Ease::OutCubic: return Power(t, 3, 1);
        case Ease::InOutCubic: return Power(t, 3, 2);
        case Ease::InQuart: return Power(t, 4, 0);
        case Ease::OutQuart: return Power(t, 4, 1);
        case Ease::InOutQuart: return Power(t, 4, 2);
        case Ease::InQuint: return Power(t, 5, 0);
        case Ease::OutQuint: return Power(t, 5, 1);
        case Ease::InOutQuint: return Power(t, 5, 2);
        case Ease::InExpo: return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
        case Ease::InElastic:
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * (2.0f * kPi / 3.0f));
        case Ease::OutElastic:
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
        case Ease::InOutElastic: {
            const float c = 2.0f * kPi / 4.5f;
            return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c)) / 2.0f
                            : std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c) / 2.0f + 1.0f;
        }
        // Dips below 0 before rising: t = 0.5 gives about 0.338 - 0.425 = -0.088, so callers must
        // accept values outside 0 to 1.
        case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            const float c = kBack * 1.525f;
            return t < 0.5f ? (std::pow(2.0f * t, 2.0f) * ((c + 1.0f) * 2.0f * t - c)) / 2.0f
                            : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c + 1.0f) * (t * 2.0f - 2.0f) + c) + 2.0f) / 2.0f;
        }
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        // Each half stretches its part of t to the full range and halves the result: t = 0.75 uses
        // OutBounce(0.5) = 0.765625 and gives about 0.883.
        case Ease::InOutBounce: return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached for an integer that names no curve; progress then stays linear.
    return t;
}

}  // namespace tween
