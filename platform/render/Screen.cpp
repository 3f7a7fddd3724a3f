/*
 * Keeps one process-wide screen size and safe area, which the getters read and the setters
 * replace. The setters keep the size at 1 pixel or more and the safe area inside it, so set the
 * resolution first and the safe area second.
 */
#include "platform/render/Screen.h"

#include <algorithm>

namespace render {
namespace {

constexpr int kDefaultWidth = 1080;
constexpr int kDefaultHeight = 1920;

struct ScreenState {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    Rect safeArea{0.0f, 0.0f, static_cast<float>(kDefaultWidth), static_cast<float>(kDefaultHeight)};
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
Rect Screen::safeArea() { return State().safeArea; }

void Screen::SetResolution(int width, int height) {
    auto& s = State();
    s.width = std::max(1, width);
    s.height = std::max(1, height);
    s.safeArea = Rect{0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::SetSafeArea(const Rect& area) {
    auto& s = State();
    const float w = static_cast<float>(s.width);
    const float h = static_cast<float>(s.height);
    // On a 1080 wide screen, x = -20 with width 1200 gives x0 = 0 and x1 = 1080.
    const float x0 = std::clamp(area.x, 0.0f, w);
    const float y0 = std::clamp(area.y, 0.0f, h);
    // The lower bound x0 turns a negative width into an empty area.
    const float x1 = std::clamp(area.x + area.width, x0, w);
    const float y1 = std::clamp(area.y + area.height, y0, h);
    s.safeArea = Rect{x0, y0, x1 - x0, y1 - y0};
}

void Screen::Reset() { State() = ScreenState{}; }

}  // namespace render
