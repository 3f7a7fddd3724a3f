#pragma once

#include <cstdint>
#include <optional>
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

// The device's screen: its size in pixels, the safe area, and the pixels of the rendered
// frame. Renderers draw into framePixels() during the frame; a read-back at the end of the
// frame (WaitForEndOfFrame) sees the finished picture. Main thread only.
class Screen {
public:
    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    [[nodiscard]] static float dpi();
    // Resizes the screen; the frame's pixels are cleared to opaque black.
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);

    // The area not covered by notches and rounded corners, in pixels from the bottom left;
    // the whole screen unless set.
    [[nodiscard]] static Rect safeArea();
    static void SetSafeArea(std::optional<Rect> area);

    [[nodiscard]] static PixelImage& framePixels();
    // A copy of an area of the frame; parts outside the screen read as transparent black.
    [[nodiscard]] static PixelImage ReadPixels(int x, int y, int width, int height);

    static void Reset();
};

}  // namespace engine
