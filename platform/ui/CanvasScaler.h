#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

namespace ui {

// Scales the canvas on its object ("ui.CanvasScaler"): by a constant factor, or from a
// reference resolution to the screen. Matching width or height blends the two in log space:
// 0 scales by width, 1 by height. Fields: uiScaleMode (ConstantPixelSize 0,
// ScaleWithScreenSize 1), scaleFactor (1), referenceResolution (800, 600), screenMatchMode
// (MatchWidthOrHeight 0, Expand 1, Shrink 2), matchWidthOrHeight (0).
class CanvasScaler : public engine::Behaviour {
public:
    enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode : int32_t { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    [[nodiscard]] ScaleMode uiScaleMode() const noexcept { return uiScaleMode_; }
    void SetUiScaleMode(ScaleMode mode) { uiScaleMode_ = mode; }
    [[nodiscard]] float scaleFactor() const noexcept { return scaleFactor_; }
    void SetScaleFactor(float factor) { scaleFactor_ = factor; }
    [[nodiscard]] glm::vec2 referenceResolution() const noexcept { return referenceResolution_; }
    void SetReferenceResolution(const glm::vec2& resolution) { referenceResolution_ = resolution; }
    [[nodiscard]] ScreenMatchMode screenMatchMode() const noexcept { return screenMatchMode_; }
    void SetScreenMatchMode(ScreenMatchMode mode) { screenMatchMode_ = mode; }
    [[nodiscard]] float matchWidthOrHeight() const noexcept { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float match) { matchWidthOrHeight_ = match; }

    // The canvas scale for a screen of this size in pixels (1 for sizes it cannot use).
    [[nodiscard]] float ScaleFactorFor(const glm::vec2& screenSize) const;

    static void Reflect(engine::TypeBuilder<CanvasScaler>& b);

private:
    ScaleMode uiScaleMode_ = ScaleMode::ConstantPixelSize;
    float scaleFactor_ = 1.0f;
    glm::vec2 referenceResolution_{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight_ = 0.0f;
};

}  // namespace ui
