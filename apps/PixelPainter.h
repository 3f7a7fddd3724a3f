#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Screen.h"

namespace Project {

// Opaque drawing on the CPU into a pixel image: rectangles, lines, disks, crosses and text in a
// 5 x 7 capital font. Coordinates count from the top left; whatever falls outside the image is
// left out.
class PixelPainter {
public:
    struct Rgb {
        std::uint8_t r = 0, g = 0, b = 0;
        bool operator==(const Rgb&) const = default;
    };
    // `amount` 0 gives a, 1 gives b.
    [[nodiscard]] static Rgb Mix(Rgb a, Rgb b, float amount);

    PixelPainter(int width, int height, Rgb background);

    [[nodiscard]] int width() const noexcept { return image_.width; }
    [[nodiscard]] int height() const noexcept { return image_.height; }
    [[nodiscard]] const engine::PixelImage& image() const noexcept { return image_; }
    [[nodiscard]] Rgb At(int x, int y) const;

    void Dot(int x, int y, Rgb colour);
    void Fill(int x, int y, int width, int height, Rgb colour);
    // A frame one pixel wide just inside the rectangle.
    void Outline(int x, int y, int width, int height, Rgb colour);
    // From one point to the other, both ends included; `thickness` pixels wide.
    void Line(float x0, float y0, float x1, float y1, Rgb colour, int thickness = 1);
    void Disk(float x, float y, float radius, Rgb colour);
    // An X of half size `half` around the point.
    void Cross(float x, float y, int half, Rgb colour, int thickness = 1);
    // The text in capitals (small letters drawn as capitals; a character the font lacks as a
    // space), its top left at (x, y), each dot `scale` pixels square. Returns its width.
    int Text(int x, int y, std::string_view text, Rgb colour, int scale = 1);
    [[nodiscard]] static int TextWidth(std::string_view text, int scale = 1);
    [[nodiscard]] static int TextHeight(int scale = 1) { return 7 * scale; }

private:
    engine::PixelImage image_;
};

}  // namespace Project
