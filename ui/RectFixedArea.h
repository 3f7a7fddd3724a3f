#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/Rect.h"
#include "ui/FixedAreaMode.h"

namespace Tessel {

// Stretches its own UI rectangle over the whole screen or the device's safe area when it is
// enabled and, while active and enabled, when its transform's parent changes; a rotation or
// resize of the screen is followed only then. Outside play mode (in the editor) it never
// changes the rectangle. Field: mode.
class RectFixedArea : public engine::Behaviour {
public:
    [[nodiscard]] FixedAreaMode Mode() const noexcept { return mode; }
    void SetMode(FixedAreaMode value) { mode = value; }
    // The area last applied (screen pixels, origin bottom left).
    [[nodiscard]] const render::Rect& appliedArea() const noexcept { return area; }

    // Fits the own rectangle to the area of `areaMode`; nothing outside play mode.
    void ApplyArea(FixedAreaMode areaMode);
    // The area of a mode in screen pixels: the safe area for Area, the screen otherwise.
    [[nodiscard]] static render::Rect GetRect(FixedAreaMode areaMode);
    // Fits the own rectangle to `fixedArea` (nothing when the object has no UI rectangle).
    void ApplyFixedArea(const render::Rect& fixedArea);

    void OnEnable() override { ApplyArea(mode); }
    void OnTransformParentChanged() override { ApplyArea(mode); }

    static void Reflect(engine::TypeBuilder<RectFixedArea>& type);

private:
    FixedAreaMode mode = FixedAreaMode::Screen;
    render::Rect area;
};

}  // namespace Tessel
