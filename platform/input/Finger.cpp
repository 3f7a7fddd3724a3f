#include "platform/input/Finger.h"

#include "platform/core/Time.h"

namespace input {

Finger::Finger(int index, glm::vec2 screenPosition, bool startedOverGui, int64_t frame)
    : index_(index),
      screenPosition_(screenPosition),
      startScreenPosition_(screenPosition),
      startedOverGui_(startedOverGui),
      frameStartPosition_(screenPosition),
      movedFrame_(frame) {}

glm::vec2 Finger::lastScreenPosition() const {
    return movedFrame_ == engine::Time::frameCount() ? frameStartPosition_ : screenPosition_;
}

void Finger::MoveTo(glm::vec2 screenPosition, int64_t frame) {
    if (movedFrame_ != frame) {
        frameStartPosition_ = screenPosition_;
        movedFrame_ = frame;
    }
    screenPosition_ = screenPosition;
}

}  // namespace input
