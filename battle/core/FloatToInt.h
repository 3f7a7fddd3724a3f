#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Project::BattleModule {

// The value truncated toward zero; NaN gives 0 and values beyond the integer's range saturate.
template <class Int>
[[nodiscard]] inline Int TruncateToInteger(float value) noexcept {
    // 2^(digits) is exact in float for every integer width.
    constexpr float kLimit = static_cast<float>(std::numeric_limits<Int>::max() / 2 + 1) * 2.0f;
    if (std::isnan(value)) return 0;
    if (value >= kLimit) return std::numeric_limits<Int>::max();
    if (value <= -kLimit) return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

[[nodiscard]] inline int TruncateToInt(float value) noexcept { return TruncateToInteger<int>(value); }
[[nodiscard]] inline int64_t TruncateToInt64(float value) noexcept { return TruncateToInteger<int64_t>(value); }

}  // namespace Project::BattleModule
