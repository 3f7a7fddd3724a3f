#pragma once

#include <cstdint>

#include <glm/vec4.hpp>

namespace render {

enum class ColorSpace : int32_t { Gamma = 0, Linear = 1 };

// The project's colour space (a setting, Linear by default) and colour conversions.
class ColorSpaces {
public:
    [[nodiscard]] static ColorSpace activeColorSpace();
    static void SetActiveColorSpace(ColorSpace space);

    // The sRGB transfer curve from a gamma-space value to linear space.
    [[nodiscard]] static float GammaToLinearSpace(float value);
    // Relative luminance of a linear colour (Rec. 709 weights; alpha ignored).
    [[nodiscard]] static float Luminance(const glm::vec4& colour);
};

}  // namespace render
