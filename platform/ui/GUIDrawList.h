#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/render/Rect.h"
#include "platform/ui/GUIStyle.h"

namespace ui {

enum class GUIDrawKind { Label, Box, Button, Toggle, TextField, ToolbarButton, ScrollView, HorizontalScrollbar, VerticalScrollbar };

// One thing the repaint of the last GUI pass drew, in screen GUI coordinates.
struct GUIDrawCommand {
    GUIDrawKind kind = GUIDrawKind::Label;
    render::Rect rect;
    render::Rect clip;  // the visible area it was drawn in
    std::string text;
    std::string styleName;
    int fontSize = 0;  // effective size
    TextAnchor alignment = TextAnchor::UpperLeft;
    glm::vec4 textColor{1.0f};
    bool on = false;  // a toggle that is on, the selected toolbar button
    int controlId = 0;
};

// What the headless GUI draws: the commands of the latest repaint, in drawing order.
class GUIDrawList {
public:
    [[nodiscard]] static const std::vector<GUIDrawCommand>& commands();
    // The first command of a kind showing a text; null when none.
    [[nodiscard]] static const GUIDrawCommand* Find(GUIDrawKind kind, const std::string& text);
    static void Clear();
    static void Add(GUIDrawCommand command);
};

}  // namespace ui
