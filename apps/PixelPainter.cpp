/*
 * Paints flat-coloured shapes and small dot-matrix text into an image held in memory. Callers
 * count y from the top, while the image stores its rows from the bottom, and the flip happens only
 * where a pixel is read or written. Every shape ends in single dots that are dropped when they
 * fall outside the image, so shapes may overlap its edges. Nothing is blended: a later shape
 * replaces what lies under it, so the order of calls decides what stays visible.
 */
#include "apps/PixelPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/core/AsciiText.h"

namespace Project {
namespace {

// Seven rows of five dots each, the leftmost dot in bit 4.
using Glyph = std::array<std::uint8_t, 7>;

// One character with its dot rows; GlyphOf compares c after folding the text to upper case.
struct FontEntry {
    char c;
    Glyph rows;
};

// Letters appear as capitals only, and a lower-case entry would never be found. The space has no
// entry and is drawn as a plain gap.
constexpr FontEntry kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}}, {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}}, {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {'"', {0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00}}, {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
};

// Searches the table from the front and returns a pointer into it, which stays valid for the whole
// run, or null for a character without a glyph.
const Glyph* GlyphOf(char c) {
    c = engine::ToUpperAscii(c);
    for (const FontEntry& entry : kFont)
        if (entry.c == c) return &entry.rows;
    return nullptr;
}

// Glyph width and the gap after it.
constexpr int kAdvance = 6;

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int Round(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

// Moves each channel from a towards b: 100 and 200 at 0.25 give 125. An amount outside 0 to 1 runs
// past the two colours, and the clamp holds the result within a byte, so the same pair at 2 gives
// 255 instead of 300.
PixelPainter::Rgb PixelPainter::Mix(Rgb a, Rgb b, float amount) {
    const auto channel = [amount](std::uint8_t from, std::uint8_t to) {
        return static_cast<std::uint8_t>(std::clamp(Round(static_cast<float>(from) + (static_cast<float>(to) - from) * amount), 0, 255));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

// Painting the whole area also makes every pixel opaque, since Dot sets the alpha.
PixelPainter::PixelPainter(int width, int height, Rgb background) : image_(width, height) {
    Fill(0, 0, width, height, background);
}

// Reads with the same flip as Dot: in an image 10 high, y 0 is stored row 9. Outside the image it
// returns a default Rgb.
PixelPainter::Rgb PixelPainter::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return {};
    const std::uint8_t* p = image_.At(x, image_.height - 1 - y);
    return {p[0], p[1], p[2]};
}

void PixelPainter::Dot(int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    // The image's rows run from the bottom up.
    std::uint8_t* p = image_.At(x, image_.height - 1 - y);
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = 255;
}

// Covers x up to but not including x + width, and likewise for y. Clipping comes before the loops,
// so a huge rectangle costs no more than its visible part: x -3 with width 5 paints columns 0 and
// 1. A zero or negative size paints nothing.
void PixelPainter::Fill(int x, int y, int width, int height, Rgb colour) {
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, image_.width), bottom = std::min(y + height, image_.height);
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column) Dot(column, row, colour);
}

void PixelPainter::Outline(int x, int y, int width, int height, Rgb colour) {
    // Without this test a height of 0 would still paint two rows, because the edges below are one
    // dot thick whatever the size.
    if (width <= 0 || height <= 0) return;
    Fill(x, y, width, 1, colour);
    Fill(x, y + height - 1, width, 1, colour);
    Fill(x, y, 1, height, colour);
    Fill(x + width - 1, y, 1, height, colour);
}

// Walks from one end to the other in whole dots with Bresenham's error term and stamps a square at
// each, both ends included.
void PixelPainter::Line(float x0, float y0, float x1, float y1, Rgb colour, int thickness) {
    // NaN passes through std::clamp unchanged and has no meaningful rounded value, so such lines
    // are left out.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    // Far outside the image nothing shows; clamping keeps the walk short.
    const float limit = 4.0f * static_cast<float>(std::max(image_.width, image_.height)) + 16.0f;
    int x = Round(std::clamp(x0, -limit, limit)), y = Round(std::clamp(y0, -limit, limit));
    const int xEnd = Round(std::clamp(x1, -limit, limit)), yEnd = Round(std::clamp(y1, -limit, limit));
    const int dx = std::abs(xEnd - x), dy = -std::abs(yEnd - y);
    const int sx = x < xEnd ? 1 : -1, sy = y < yEnd ? 1 : -1;
    // An odd thickness is centred on the line, 3 reaching one dot to each side; an even one
    // extends further right and down. Values below 1 count as 1.
    const int size = std::max(thickness, 1), before = (size - 1) / 2;
    // dy is kept negative, so one error value serves both axes. From (0,0) to (3,1) it starts at 3
    // - 1 = 2 and the dots are (0,0), (1,0), (2,1) and (3,1).
    for (int error = dx + dy;;) {
        Fill(x - before, y - before, size, size, colour);
        // Tested after the stamp and before the step, so a line of no length still paints one
        // square.
        if (x == xEnd && y == yEnd) break;
        // Taken once for both tests, so that the x step does not sway the y test and a diagonal
        // move can happen in one round.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void PixelPainter::Disk(float x, float y, float radius, Rgb colour) {
    // Written as a negated comparison so that a NaN radius is turned away too.
    if (!std::isfinite(x) || !std::isfinite(y) || !(radius > 0.0f)) return;
    const int reach = static_cast<int>(std::ceil(radius));
    // The centre snaps to a whole dot, then the square around it is tested dot by dot. The added
    // 0.25 slightly widens the edge: radius 1 allows 1.25, which takes the centre and its four
    // direct neighbours but not the diagonals at 2.
    const int cx = Round(x), cy = Round(y);
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (static_cast<float>(dx * dx + dy * dy) <= radius * radius + 0.25f) Dot(cx + dx, cy + dy, colour);
}

// The arms reach half dots each way from the centre, so half 2 at x 10 spans columns 8 to 12.
void PixelPainter::Cross(float x, float y, int half, Rgb colour, int thickness) {
    const float h = static_cast<float>(half);
    Line(x - h, y - h, x + h, y + h, colour, thickness);
    Line(x - h, y + h, x + h, y - h, colour, thickness);
}

// Draws to the right from the top left corner (x, y), each font dot as a scale by scale square,
// and returns the distance advanced. There is no line wrapping.
int PixelPainter::Text(int x, int y, std::string_view text, Rgb colour, int scale) {
    scale = std::max(scale, 1);
    int at = x;
    for (char c : text) {
        if (const Glyph* glyph = GlyphOf(c))
            for (int row = 0; row < 7; ++row)
                for (int column = 0; column < 5; ++column)
                    if ((*glyph)[static_cast<std::size_t>(row)] & (0x10 >> column))
                        Fill(at + column * scale, y + row * scale, scale, scale, colour);
        // Runs for characters without a glyph as well, which is what makes a space take up room.
        at += kAdvance * scale;
    }
    return at - x;
}

// Has to match the advance in Text, including the gap after the last character: "AB" at scale 2
// gives 24 in both.
int PixelPainter::TextWidth(std::string_view text, int scale) {
    return static_cast<int>(text.size()) * kAdvance * std::max(scale, 1);
}

}  // namespace Project
