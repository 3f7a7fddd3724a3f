#include "platform/core/Screen.h"

#include <algorithm>

namespace engine {
namespace {

// A landscape phone, as the game is built for.
constexpr int kDefaultWidth = 1920;
constexpr int kDefaultHeight = 1080;

struct ScreenState {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    float dpi = 420.0f;
    std::optional<Rect> safeArea;
    PixelImage frame{kDefaultWidth, kDefaultHeight};
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

void ClearToBlack(PixelImage& image) {
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
}

}  // namespace

PixelImage::PixelImage(int w, int h)
    : width(std::max(w, 0)), height(std::max(h, 0)), rgba(static_cast<std::size_t>(width) * height * 4, 0) {}

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::dpi() { return State().dpi; }

void Screen::SetResolution(int width, int height) {
    auto& s = State();
    s.width = std::max(width, 0);
    s.height = std::max(height, 0);
    s.frame = PixelImage(s.width, s.height);
    ClearToBlack(s.frame);
}

void Screen::SetDpi(float dpi) { State().dpi = dpi; }

Rect Screen::safeArea() {
    const auto& s = State();
    return s.safeArea.value_or(Rect{0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)});
}

void Screen::SetSafeArea(std::optional<Rect> area) { State().safeArea = area; }

PixelImage& Screen::framePixels() { return State().frame; }

PixelImage Screen::ReadPixels(int x, int y, int width, int height) {
    const PixelImage& frame = State().frame;
    PixelImage out(width, height);
    for (int row = 0; row < out.height; ++row) {
        const int sy = y + row;
        if (sy < 0 || sy >= frame.height) continue;
        for (int col = 0; col < out.width; ++col) {
            const int sx = x + col;
            if (sx < 0 || sx >= frame.width) continue;
            std::copy_n(frame.At(sx, sy), 4, out.At(col, row));
        }
    }
    return out;
}

void Screen::Reset() {
    State() = ScreenState{};
    ClearToBlack(State().frame);
}

}  // namespace engine
