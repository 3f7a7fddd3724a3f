/*
 * Resolves a mode to a screen-pixel area and hands it to FitScreenArea for the object's own
 * rectangle. ApplyArea is the path with the play-mode test; a direct call of ApplyFixedArea skips
 * that test and leaves the stored area as it was.
 */
#include "ui/RectFixedArea.h"

#include "platform/core/Application.h"
#include "platform/core/Screen.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/RectTransform.h"
#include "ui/RectTransformExtensions.h"

namespace Tessel {

render::Rect RectFixedArea::GetRect(FixedAreaMode areaMode) {
    if (areaMode == FixedAreaMode::Area) return engine::Screen::safeArea();
    return render::Rect{0.0f, 0.0f, static_cast<float>(engine::Screen::width()),
                        static_cast<float>(engine::Screen::height())};
}

void RectFixedArea::ApplyArea(FixedAreaMode areaMode) {
    // In the editor, outside play mode, the rectangle keeps the layout it was given.
    if (!engine::Application::isPlaying()) return;
    // Stored before the fit, which may decline to change anything, so appliedArea() reports the
    // area last requested through a mode.
    area = GetRect(areaMode);
    ApplyFixedArea(area);
}

void RectFixedArea::ApplyFixedArea(const render::Rect& fixedArea) {
    if (ui::RectTransform* rect = ui::RectTransform::Of(transform())) RectTransformExtensions::FitScreenArea(*rect, fixedArea);
}

void RectFixedArea::Reflect(engine::TypeBuilder<RectFixedArea>& type) {
    type.Name("Tessel.RectFixedArea");
    type.Field("mode", &RectFixedArea::mode);
}

}  // namespace Tessel
