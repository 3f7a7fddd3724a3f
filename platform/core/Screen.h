#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Rect.h"

namespace engine {

// RGBA pixels, 8 bits a channel, rows from the bottom up (row 0 is the bottom of the image).
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4

    PixelImage() = default;
    PixelImage(int width, int height);
    [[nodiscard]] std::uint8_t* At(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    [[nodiscard]] const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// The device's screen as the headless platform shows it: its size in pixels, the safe area
// (the part free of notches and rounded corners) and the pixels of the rendered frame. The
// default is the portrait phone the game was built for, 1080 x 1920 with the whole screen
// safe. Renderers draw into framePixels() during the frame; a read-back at the end of the
// frame (WaitForEndOfFrame) sees the finished picture. Main thread only.
class Screen {
public:
    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    [[nodiscard]] static float dpi();
    // Sizes below 1 pixel are raised to 1. The safe area is reset to the whole screen and the
    // frame's pixels to opaque black.
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);

    // The safe area in screen pixels (origin bottom left).
    [[nodiscard]] static Rect safeArea();
    // Clipped to the screen.
    static void SetSafeArea(const Rect& area);

    // The frame is made, opaque black and screen-sized, when it is first asked for.
    [[nodiscard]] static PixelImage& framePixels();
    // A copy of an area of the frame; parts outside the screen read as transparent black.
    [[nodiscard]] static PixelImage ReadPixels(int x, int y, int width, int height);

    // Back to the default screen (tests).
    static void Reset();
};

}  // namespace engine
