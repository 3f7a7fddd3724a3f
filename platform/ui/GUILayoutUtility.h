#pragma once

#include <cstdint>

#include "platform/render/Rect.h"
#include "platform/ui/GUIContent.h"
#include "platform/ui/GUILayoutEntry.h"
#include "platform/ui/GUILayoutOption.h"
#include "platform/ui/GUIStyle.h"

namespace ui {

// The automatic layout behind GUILayout. The layout event of each behaviour's OnGUI records
// the controls and groups it asks for; once it ends they are laid out top down from the top
// left of the screen; the next event of the same behaviour reads the rectangles back in the
// same order. A call sequence that differs from its layout event's fails with std::logic_error.
class GUILayoutUtility {
public:
    // A rectangle for content in a style; (0, 0, 1, 1) during the layout event.
    [[nodiscard]] static render::Rect GetRect(const GUIContent& content, const GUIStyle& style, const GUILayoutOptions& options = {});
    // A rectangle of a size (no content); it stretches as the style does.
    [[nodiscard]] static render::Rect GetRect(float width, float height, const GUIStyle& style, const GUILayoutOptions& options = {});
    // Empty room along the current group, without margins.
    static void Space(float pixels);

    // Groups and scroll views (used by GUILayout). BeginGroup returns the group's rectangle.
    static render::Rect BeginGroup(GUILayoutEntry::Kind kind, const GUIStyle& style, const GUILayoutOptions& options);
    static void EndGroup(GUILayoutEntry::Kind kind);
    // The scroll view's rectangle and its content's size (at 0, 0).
    struct ScrollArea {
        render::Rect position;
        render::Rect view;
    };
    static ScrollArea BeginScrollArea(const GUIStyle& style, const GUILayoutOptions& options);
    static void EndScrollArea();

    // The GUI pass around one behaviour's OnGUI; `owner` keys its layout.
    static void BeginOwner(int32_t owner, bool layoutEvent);
    static void EndOwner(int32_t owner, bool layoutEvent);
    // Drops every recorded layout (the end of a pass, tests).
    static void Reset();
};

}  // namespace ui
