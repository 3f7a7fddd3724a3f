#pragma once

#include "platform/render/Rect.h"

namespace ui {
class RectTransform;
}

namespace Tessel {

class RectTransformExtensions {
public:
    // Stretches `self` over a screen-pixel area: its anchors span the parent and its offsets
    // put its corners on the area's corners, whatever the parent's size. Nothing changes
    // without a parent rectangle, without a canvas on or above `self` (inactive ones count),
    // or when a corner cannot be converted into the parent's space.
    static void FitScreenArea(ui::RectTransform& self, const render::Rect& rect);
};

}  // namespace Tessel
