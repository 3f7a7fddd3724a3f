#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/Finger.h"

namespace input {

// The fingers on the virtual screen. Tests and the host inject them between frames, and what
// they inject is the next frame's movement; the touch components read them once per frame.
// Main thread only.
class Touch {
public:
    // A finger touches down; an index already down is lifted first.
    static void FingerDown(int index, glm::vec2 screenPosition, bool overGui = false);
    // Nothing for an index that is not down.
    static void FingerMove(int index, glm::vec2 screenPosition);
    static void FingerUp(int index);
    // Every finger that is down, in the order they touched down.
    [[nodiscard]] static const std::vector<Finger>& Fingers();
    // Lifts every finger (tests).
    static void Reset();
};

// The fingers a touch control listens to: all of them, or those that did not begin over the UI.
class FingerFilter {
public:
    explicit FingerFilter(bool ignoreStartedOverGui = true) : ignoreStartedOverGui_(ignoreStartedOverGui) {}

    [[nodiscard]] std::vector<const Finger*> GetFingers() const;
    [[nodiscard]] int Count() const;

    // Mean screen position of the fingers, now and when the frame began; (0, 0) without any.
    [[nodiscard]] static glm::vec2 ScreenCenter(const std::vector<const Finger*>& fingers);
    [[nodiscard]] static glm::vec2 LastScreenCenter(const std::vector<const Finger*>& fingers);
    // Mean distance of the fingers from their centre, now and when the frame began.
    [[nodiscard]] static float ScreenSpread(const std::vector<const Finger*>& fingers);
    [[nodiscard]] static float LastScreenSpread(const std::vector<const Finger*>& fingers);

private:
    bool ignoreStartedOverGui_;
};

}  // namespace input
