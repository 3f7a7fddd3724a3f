#include "platform/input/Mouse.h"

#include <array>

#include "platform/core/Time.h"
#include "platform/input/ButtonEdges.h"

namespace input {
namespace {

struct MouseState {
    glm::vec2 position{0.0f};
    std::array<ButtonEdges, Mouse::kButtonCount> buttons;
    glm::vec2 scroll{0.0f};
    int64_t scrollFrame = -1;
};

MouseState& State() {
    static MouseState state;
    return state;
}

const ButtonEdges* Button(int button) {
    return button >= 0 && button < Mouse::kButtonCount ? &State().buttons[static_cast<std::size_t>(button)] : nullptr;
}

}  // namespace

glm::vec2 Mouse::position() { return State().position; }
bool Mouse::GetButtonDown(int button) { return Button(button) && Button(button)->pressedThisFrame(); }
bool Mouse::GetButton(int button) { return Button(button) && Button(button)->held(); }
bool Mouse::GetButtonUp(int button) { return Button(button) && Button(button)->releasedThisFrame(); }

glm::vec2 Mouse::scrollDelta() {
    return State().scrollFrame == engine::Time::frameCount() ? State().scroll : glm::vec2(0.0f);
}

void Mouse::SetPosition(const glm::vec2& position) { State().position = position; }
void Mouse::PressButton(int button) {
    if (Button(button)) State().buttons[static_cast<std::size_t>(button)].Press();
}
void Mouse::ReleaseButton(int button) {
    if (Button(button)) State().buttons[static_cast<std::size_t>(button)].Release();
}

void Mouse::Scroll(const glm::vec2& delta) {
    MouseState& s = State();
    const int64_t frame = engine::Time::frameCount() + 1;
    if (s.scrollFrame != frame) s.scroll = glm::vec2(0.0f);
    s.scroll += delta;
    s.scrollFrame = frame;
}

void Mouse::Reset() { State() = MouseState{}; }

}  // namespace input
