#pragma once

#include "platform/render/Rect.h"

namespace render {

// The device's screen as the headless platform shows it: a size in pixels and the safe area
// (the part free of notches and rounded corners). A platform setting; the default is the
// portrait phone the game was built for, 1080 x 1920 with the whole screen safe.
class Screen {
public:
    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    // The safe area in screen pixels (origin bottom left).
    [[nodiscard]] static Rect safeArea();

    // Sizes below 1 pixel are raised to 1. The safe area is reset to the whole screen.
    static void SetResolution(int width, int height);
    // Clipped to the screen.
    static void SetSafeArea(const Rect& area);
    // Back to the default screen (tests).
    static void Reset();
};

}  // namespace render
