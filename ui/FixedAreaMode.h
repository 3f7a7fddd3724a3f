#pragma once

#include <cstdint>

namespace Tessel {

// Which area of the screen a rectangle is fitted to: the whole screen or the device's safe
// area (free of notches and rounded corners).
enum class FixedAreaMode : int32_t { Screen = 0, Area = 1 };

}  // namespace Tessel
