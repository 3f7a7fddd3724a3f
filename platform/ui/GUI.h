#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/Rect.h"
#include "platform/ui/GUIContent.h"
#include "platform/ui/GUISkin.h"
#include "platform/ui/GUIStyle.h"

namespace ui {

// The immediate-mode GUI with rectangles given by the caller, in GUI coordinates (pixels from
// the top left of the screen, y downwards; local to the innermost scroll view). Controls are
// called from OnGUI: the frame's pass sends a layout event, then each input event (mouse
// press, drag, release, wheel, keys and typed text of the frame) and a repaint, each one after
// a layout event of its own. Repaint records what is drawn in GUIDrawList. A control pressed
// and released over itself is clicked. Calls outside a pass throw std::logic_error.
class GUI {
public:
    // The current skin; the default one unless another was set (null sets the default back).
    [[nodiscard]] static GUISkin& skin();
    static void SetSkin(std::shared_ptr<GUISkin> skin);

    static void Label(const render::Rect& position, const GUIContent& content);
    static void Label(const render::Rect& position, const GUIContent& content, const GUIStyle& style);
    static void Box(const render::Rect& position, const GUIContent& content);
    static void Box(const render::Rect& position, const GUIContent& content, const GUIStyle& style);
    // True in the event that clicks it.
    static bool Button(const render::Rect& position, const GUIContent& content);
    static bool Button(const render::Rect& position, const GUIContent& content, const GUIStyle& style);
    // A click flips the value.
    static bool Toggle(const render::Rect& position, bool value, const GUIContent& content);
    static bool Toggle(const render::Rect& position, bool value, const GUIContent& content, const GUIStyle& style);
    // One line of text: a press on it takes the keyboard; typed text is appended, a backspace
    // removes the last character. Returns the edited text.
    static std::string TextField(const render::Rect& position, const std::string& text);
    static std::string TextField(const render::Rect& position, const std::string& text, const GUIStyle& style);
    // Buttons side by side in equal parts of the rectangle; returns the clicked index, else `selected`.
    static int Toolbar(const render::Rect& position, int selected, const std::vector<std::string>& texts);
    static int Toolbar(const render::Rect& position, int selected, const std::vector<std::string>& texts, const GUIStyle& style);

    // A scrolled view of `viewRect` shown in `position`, with scroll bars where the view does
    // not fit (or always, when asked). The wheel over it and the bars move it. Returns the
    // scroll position, kept in range. Controls up to EndScrollView use the view's coordinates.
    static glm::vec2 BeginScrollView(const render::Rect& position, glm::vec2 scrollPosition, const render::Rect& viewRect,
                                     bool alwaysShowHorizontal = false, bool alwaysShowVertical = false);
    static void EndScrollView();
    // Pixels moved by one step of the wheel.
    static constexpr float kScrollStep = 20.0f;

    // A new control id of the current event (ids follow the call order).
    [[nodiscard]] static int GetControlID();

    // Puts the GUI pass into the frame loop (idempotent; RegisterUiTypes does it).
    static void InstallFramePass();
    // Default skin, no pass state, empty draw list and clipboard (tests).
    static void Reset();
};

}  // namespace ui
