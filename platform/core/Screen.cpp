#include "platform/core/Screen.h"

#include <algorithm>
#include <optional>

namespace engine {
namespace {

constexpr int kDefaultWidth = 1080;
constexpr int kDefaultHeight = 1920;

Rect WholeScreen(int width, int height) {
    return Rect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
}

PixelImage BlackFrame(int width, int height) {
    PixelImage image(width, height);
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

struct ScreenState {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    float dpi = 420.0f;
    Rect safeArea = WholeScreen(kDefaultWidth, kDefaultHeight);
    std::optional<PixelImage> frame;  // made on first use
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

}  // namespace

PixelImage::PixelImage(int w, int h)
    : width(std::max(w, 0)), height(std::max(h, 0)), rgba(static_cast<std::size_t>(width) * height * 4, 0) {}

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::dpi() { return State().dpi; }

void Screen::SetResolution(int width, int height) {
    auto& s = State();
    s.width = std::max(1, width);
    s.height = std::max(1, height);
    s.safeArea = WholeScreen(s.width, s.height);
    s.frame.reset();
}

void Screen::SetDpi(float dpi) { State().dpi = dpi; }

Rect Screen::safeArea() { return State().safeArea; }

void Screen::SetSafeArea(const Rect& area) {
    auto& s = State();
    const float w = static_cast<float>(s.width);
    const float h = static_cast<float>(s.height);
    const float x0 = std::clamp(area.x, 0.0f, w);
    const float y0 = std::clamp(area.y, 0.0f, h);
    const float x1 = std::clamp(area.x + area.width, x0, w);
    const float y1 = std::clamp(area.y + area.height, y0, h);
    s.safeArea = Rect{x0, y0, x1 - x0, y1 - y0};
}

PixelImage& Screen::framePixels() {
    auto& s = State();
    if (!s.frame) s.frame = BlackFrame(s.width, s.height);
    return *s.frame;
}

PixelImage Screen::ReadPixels(int x, int y, int width, int height) {
    const PixelImage& frame = framePixels();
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

void Screen::Reset() { State() = ScreenState{}; }

}  // namespace engine
