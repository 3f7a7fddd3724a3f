#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "platform/input/Keyboard.h"

namespace ui {

enum class GUIEventType { MouseDown, MouseUp, MouseDrag, KeyDown, ScrollWheel, Repaint, Layout, Used };

// The event an OnGUI call handles. Positions are GUI coordinates: pixels from the top left
// of the screen, y downwards, local to the innermost scroll view.
struct GUIEvent {
    GUIEventType type = GUIEventType::Repaint;
    glm::vec2 mousePosition{0.0f};
    int button = 0;
    // Scroll wheel: positive y scrolls the content up (towards its end).
    glm::vec2 delta{0.0f};
    input::KeyCode keyCode = input::KeyCode::None;
    std::string character;  // one typed code point (UTF-8), empty for a key without text

    // Marks the event handled: later controls see it as Used.
    void Use() noexcept { type = GUIEventType::Used; }
    // The event of the running GUI pass; null outside one.
    [[nodiscard]] static GUIEvent* current() noexcept;
};

}  // namespace ui
