#pragma once

#include <glm/vec2.hpp>

namespace input {

// The mouse (or the primary pointer) on the virtual screen: position in pixels from the bottom
// left, buttons 0 primary, 1 secondary, 2 middle, and the wheel. The host or a test feeds it;
// presses and releases show as this frame's edges in the next frame (see ButtonEdges).
class Mouse {
public:
    static constexpr int kButtonCount = 3;

    [[nodiscard]] static glm::vec2 position();
    // Pressed in this frame, held now, released in this frame; false for unknown buttons.
    [[nodiscard]] static bool GetButtonDown(int button);
    [[nodiscard]] static bool GetButton(int button);
    [[nodiscard]] static bool GetButtonUp(int button);
    // The wheel's movement fed for the current frame ((0, 0) in other frames).
    [[nodiscard]] static glm::vec2 scrollDelta();

    static void SetPosition(const glm::vec2& position);
    static void PressButton(int button);
    static void ReleaseButton(int button);
    static void Scroll(const glm::vec2& delta);
    static void Reset();
};

}  // namespace input
