/*
 * Keeps one process-wide colour space setting and converts colours by formulas that don't consult
 * it.
 */
#include "platform/render/ColorSpace.h"

#include <cmath>

namespace render {
namespace {

ColorSpace& Active() {
    static ColorSpace space = ColorSpace::Linear;
    return space;
}

}  // namespace

ColorSpace ColorSpaces::activeColorSpace() { return Active(); }

void ColorSpaces::SetActiveColorSpace(ColorSpace space) { Active() = space; }

float ColorSpaces::GammaToLinearSpace(float value) {
    // Negative input also takes this branch, so pow never gets a negative base; 0.5 takes the
    // curve and gives about 0.214.
    if (value <= 0.04045f) return value / 12.92f;
    return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float ColorSpaces::Luminance(const glm::vec4& colour) {
    return colour.r * 0.2126729f + colour.g * 0.7151522f + colour.b * 0.0721750f;
}

}  // namespace render
