#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>

namespace engine {

// The value held to [0, 1], defined for every input: NaN gives 0.
template <std::floating_point T>
[[nodiscard]] T Clamp01(T value) noexcept {
    return std::isnan(value) ? T(0) : std::clamp(value, T(0), T(1));
}

}  // namespace engine
