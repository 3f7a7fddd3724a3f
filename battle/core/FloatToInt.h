#pragma once

#include <cmath>
#include <limits>

namespace Project::BattleModule {

// The value truncated toward zero; NaN gives 0 and values beyond int's range saturate.
[[nodiscard]] inline int TruncateToInt(float value) noexcept {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace Project::BattleModule
