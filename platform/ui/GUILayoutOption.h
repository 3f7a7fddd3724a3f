#pragma once

#include <vector>

namespace ui {

// A size request of an automatically laid-out control (GUILayout::Width and the like).
struct GUILayoutOption {
    enum class Kind { Width, Height, MinWidth, MaxWidth, MinHeight, MaxHeight, ExpandWidth, ExpandHeight };
    Kind kind = Kind::Width;
    float value = 0.0f;  // pixels, or 0/1 for the expand kinds
};

using GUILayoutOptions = std::vector<GUILayoutOption>;

}  // namespace ui
