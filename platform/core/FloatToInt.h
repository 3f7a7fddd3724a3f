#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace engine {

// The value truncated toward zero, defined for every input: NaN gives 0 and values beyond the
// integer type's range saturate.
template <std::signed_integral Int = std::int32_t, std::floating_point Real>
[[nodiscard]] Int TruncateToInt(Real value) noexcept {
    if (std::isnan(value)) return 0;
    // -2^31 and -2^63 are exact in float and double.
    constexpr Real lowest = static_cast<Real>(std::numeric_limits<Int>::min());
    if (value <= lowest) return std::numeric_limits<Int>::min();
    if (value >= -lowest) return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

}  // namespace engine
