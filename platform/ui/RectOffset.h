#pragma once

#include "platform/core/TypeBuilder.h"

namespace ui {

// Space around or inside a rectangle, in pixels ("ui.RectOffset"). Fields: left, right, top,
// bottom.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    [[nodiscard]] int horizontal() const noexcept { return left + right; }
    [[nodiscard]] int vertical() const noexcept { return top + bottom; }
    bool operator==(const RectOffset&) const = default;

    static void Reflect(engine::TypeBuilder<RectOffset>& b) {
        b.Name("ui.RectOffset");
        b.Field("left", &RectOffset::left);
        b.Field("right", &RectOffset::right);
        b.Field("top", &RectOffset::top);
        b.Field("bottom", &RectOffset::bottom);
    }
};

}  // namespace ui
