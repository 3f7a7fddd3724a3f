#include "platform/input/ButtonEdges.h"

#include "platform/core/Time.h"

namespace input {

// Time::frameCount() counts the frames begun so far; the next frame has number count + 1.
void ButtonEdges::Press() {
    if (held_) return;
    held_ = true;
    pressFrame_ = engine::Time::frameCount() + 1;
}

void ButtonEdges::Release() {
    if (!held_) return;
    held_ = false;
    releaseFrame_ = engine::Time::frameCount() + 1;
}

bool ButtonEdges::pressedThisFrame() const { return pressFrame_ == engine::Time::frameCount(); }
bool ButtonEdges::releasedThisFrame() const { return releaseFrame_ == engine::Time::frameCount(); }

}  // namespace input
