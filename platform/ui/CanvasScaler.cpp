/*
 * Computes the canvas scale from the scaler's settings and the screen size. One mode uses the
 * constant factor, the other compares the screen with the reference resolution, and results pass
 * through a filter that keeps them finite and positive.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clamp01.h"
#include "platform/core/TypeRegistry.h"

namespace ui {
namespace {

// NaN, infinity, zero and negative factors all become 1.
float Usable(float factor) { return std::isfinite(factor) && factor > 0.0f ? factor : 1.0f; }

}  // namespace

float CanvasScaler::ScaleFactorFor(const glm::vec2& screenSize) const {
    if (uiScaleMode_ == ScaleMode::ConstantPixelSize) return Usable(scaleFactor_);
    const glm::vec2 reference = referenceResolution_;
    // Written as a negated test so that NaN sizes also end here, before the divisions and
    // logarithms that need positive values.
    if (!(reference.x > 0.0f && reference.y > 0.0f && screenSize.x > 0.0f && screenSize.y > 0.0f)) return 1.0f;
    const float byWidth = screenSize.x / reference.x;
    const float byHeight = screenSize.y / reference.y;
    switch (screenMatchMode_) {
        case ScreenMatchMode::Expand: return Usable(std::min(byWidth, byHeight));
        case ScreenMatchMode::Shrink: return Usable(std::max(byWidth, byHeight));
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // std::isnan is tested first because clamping need not remove a NaN.
            const float match = std::isnan(matchWidthOrHeight_) ? 0.0f : engine::Clamp01(matchWidthOrHeight_);
            const float logWidth = std::log2(byWidth);
            const float logHeight = std::log2(byHeight);
            // Example: an 800x600 reference on a 1600x600 screen gives ratios 2 and 1, logs 1 and
            // 0; match 0.5 yields 2^0.5, about 1.41.
            return Usable(std::exp2(logWidth + (logHeight - logWidth) * match));
        }
    }
}

void CanvasScaler::Reflect(engine::TypeBuilder<CanvasScaler>& b) {
    b.Name("ui.CanvasScaler");
    b.Field("uiScaleMode", &CanvasScaler::uiScaleMode_);
    b.Field("scaleFactor", &CanvasScaler::scaleFactor_);
    b.Field("referenceResolution", &CanvasScaler::referenceResolution_);
    b.Field("screenMatchMode", &CanvasScaler::screenMatchMode_);
    b.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight_);
}

}  // namespace ui
