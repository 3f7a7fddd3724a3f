#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace input {

// One finger on the virtual screen, in screen pixels from the bottom left.
class Finger {
public:
    Finger(int index, glm::vec2 screenPosition, bool startedOverGui, int64_t frame);

    [[nodiscard]] int index() const noexcept { return index_; }
    [[nodiscard]] glm::vec2 screenPosition() const noexcept { return screenPosition_; }
    [[nodiscard]] glm::vec2 startScreenPosition() const noexcept { return startScreenPosition_; }
    // Whether the finger touched down over the UI.
    [[nodiscard]] bool startedOverGui() const noexcept { return startedOverGui_; }
    // Where the finger was when the current frame began.
    [[nodiscard]] glm::vec2 lastScreenPosition() const;
    // Its movement during the current frame; zero in a frame it did not move.
    [[nodiscard]] glm::vec2 screenDelta() const { return screenPosition_ - lastScreenPosition(); }

    // Moves the finger; the first move of a frame remembers where the frame began.
    void MoveTo(glm::vec2 screenPosition, int64_t frame);

private:
    int index_;
    glm::vec2 screenPosition_;
    glm::vec2 startScreenPosition_;
    bool startedOverGui_;
    glm::vec2 frameStartPosition_;
    int64_t movedFrame_ = -1;
};

}  // namespace input
