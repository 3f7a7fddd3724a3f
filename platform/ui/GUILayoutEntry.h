#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/render/Rect.h"
#include "platform/ui/GUILayoutOption.h"
#include "platform/ui/GUIStyle.h"

namespace ui {

// One element of an automatic layout: a control's rectangle, a horizontal or vertical group,
// or a scroll view whose content is a vertical group of its own coordinates. The layout event
// records the tree; the events after it read the rectangles back in the same order.
struct GUILayoutEntry {
    enum class Kind { Control, Horizontal, Vertical, ScrollView };

    // The requests of the options on one axis.
    struct AxisOptions {
        std::optional<float> fixed, min, max;
        std::optional<bool> expand;
    };

    Kind kind = Kind::Control;
    float minWidth = 0.0f, maxWidth = 0.0f, minHeight = 0.0f, maxHeight = 0.0f;
    bool stretchWidth = false, stretchHeight = false;
    RectOffset margin;
    RectOffset padding;
    AxisOptions widthOptions, heightOptions;
    render::Rect rect;

    std::vector<std::unique_ptr<GUILayoutEntry>> children;
    std::size_t cursor = 0;                   // the next child the current event reads
    std::unique_ptr<GUILayoutEntry> content;  // a scroll view's content group

    GUILayoutEntry(Kind kind, const GUIStyle& style, const GUILayoutOptions& options);

    // A control's own size and stretch, before its options.
    void SetControlSize(float width, float height, bool stretchW, bool stretchH);
    [[nodiscard]] bool isGroup() const noexcept { return kind == Kind::Horizontal || kind == Kind::Vertical; }
    // Sizes of groups from their children, bottom up, then positions top down: widths first,
    // then heights. `root` fills the given area.
    static void Layout(GUILayoutEntry& root, float width, float height, float verticalBar, float horizontalBar);
};

}  // namespace ui
