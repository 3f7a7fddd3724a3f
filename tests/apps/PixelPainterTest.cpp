/*
 * Draws on small PixelPainter images and checks the result by reading pixels back. Count tallies
 * one colour over the whole image through At, and the tests compare that tally with a number
 * worked out by hand. Shape cases start from a fresh background, so ink from one drawing cannot
 * reach the next count. Other tests pin the row order of the underlying image, the text
 * measurements and the rounding of mixed colours.
 */
#include "apps/PixelPainter.h"

#include <gtest/gtest.h>

namespace Project {
namespace {

using Rgb = PixelPainter::Rgb;
constexpr Rgb kBack{10, 20, 30}, kInk{200, 100, 50};

int Count(const PixelPainter& p, Rgb colour) {
    int n = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) n += p.At(x, y) == colour;
    return n;
}

TEST(PixelPainterTest, CoordinatesCountFromTheTopLeftOfTheImage) {
    PixelPainter p(4, 3, kBack);
    p.Dot(1, 0, kInk);
    EXPECT_EQ(p.At(1, 0), kInk);
    // The image's rows run from the bottom up: the top row is its last.
    const std::uint8_t* top = p.image().At(1, 2);
    EXPECT_EQ((Rgb{top[0], top[1], top[2]}), kInk);
    EXPECT_EQ(top[3], 255);
    // 4 by 3 is 12 pixels, less the one dot.
    EXPECT_EQ(Count(p, kBack), 11);
}

TEST(PixelPainterTest, ShapesCoverTheirPixelsAndStayInsideTheImage) {
    struct Case {
        const char* what;
        void (*draw)(PixelPainter&);
        // Ink pixels expected on the 10 by 10 image. The thick line grows by one pixel on all
        // sides, so x 1 to 7 by y 4 to 6 gives 21; the clipped fill keeps x 0 to 2 by y 8 to 9,
        // which gives 6.
        int inked;
    } cases[] = {
        {"line with both ends", [](PixelPainter& p) { p.Line(1, 1, 8, 1, kInk); }, 8},
        {"diagonal line", [](PixelPainter& p) { p.Line(0, 0, 9, 9, kInk); }, 10},
        {"thick line", [](PixelPainter& p) { p.Line(2, 5, 6, 5, kInk, 3); }, 21},
        {"line leaving the image", [](PixelPainter& p) { p.Line(5, 5, 5000, 5, kInk); }, 5},
        {"line far outside", [](PixelPainter& p) { p.Line(-1e9f, -1e9f, -2e9f, 3e9f, kInk); }, 0},
        {"fill clipped", [](PixelPainter& p) { p.Fill(-3, 8, 6, 10, kInk); }, 6},
        {"outline", [](PixelPainter& p) { p.Outline(2, 2, 4, 3, kInk); }, 10},
        {"disk", [](PixelPainter& p) { p.Disk(5, 5, 1.0f, kInk); }, 5},
        {"cross", [](PixelPainter& p) { p.Cross(5, 5, 2, kInk); }, 9},
        {"text", [](PixelPainter& p) { p.Text(0, 0, "L", kInk); }, 11},
        {"small letters as capitals", [](PixelPainter& p) { p.Text(0, 0, "l", kInk); }, 11},
        {"unknown character as a space", [](PixelPainter& p) { p.Text(0, 0, "~", kInk); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelPainter p(10, 10, kBack);
        c.draw(p);
        EXPECT_EQ(Count(p, kInk), c.inked);
        // The two colours must add up to the whole image, so a blended edge pixel would fail here.
        EXPECT_EQ(Count(p, kInk) + Count(p, kBack), 100);
    }
}

TEST(PixelPainterTest, TextAdvancesByItsMeasuredWidth) {
    PixelPainter p(64, 16, kBack);
    EXPECT_EQ(p.Text(0, 0, "HP 10", kInk, 2), PixelPainter::TextWidth("HP 10", 2));
    // Five characters of six dots, the gap included, at two pixels a dot: 5 * 6 * 2 = 60.
    EXPECT_EQ(PixelPainter::TextWidth("HP 10", 2), 60);
    EXPECT_EQ(PixelPainter::TextHeight(2), 14);
    EXPECT_EQ(p.At(0, 0), kInk);    // the H's top left
    EXPECT_EQ(p.At(1, 1), kInk);    // two pixels a dot
    EXPECT_EQ(p.At(0, 14), kBack);  // below the text
}

TEST(PixelPainterTest, MixGoesFromOneColourToTheOther) {
    EXPECT_EQ(PixelPainter::Mix(kBack, kInk, 0.0f), kBack);
    EXPECT_EQ(PixelPainter::Mix(kBack, kInk, 1.0f), kInk);
    // Half of 255 is 127.5, which has to round up rather than be cut to 127.
    EXPECT_EQ(PixelPainter::Mix({0, 0, 0}, {255, 255, 255}, 0.5f), (Rgb{128, 128, 128}));
}

}  // namespace
}  // namespace Project
