#include "platform/input/Touch.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/core/Time.h"

namespace input {
namespace {

std::vector<Finger>& Down() {
    static std::vector<Finger> fingers;
    return fingers;
}

std::vector<Finger>::iterator Find(int index) {
    auto& fingers = Down();
    return std::find_if(fingers.begin(), fingers.end(), [index](const Finger& f) { return f.index() == index; });
}

template <class Position>
glm::vec2 Centre(const std::vector<const Finger*>& fingers, Position position) {
    if (fingers.empty()) return glm::vec2(0.0f);
    glm::vec2 sum(0.0f);
    for (const Finger* f : fingers) sum += position(*f);
    return sum / static_cast<float>(fingers.size());
}

template <class Position>
float Spread(const std::vector<const Finger*>& fingers, Position position) {
    if (fingers.empty()) return 0.0f;
    const glm::vec2 centre = Centre(fingers, position);
    float sum = 0.0f;
    for (const Finger* f : fingers) sum += glm::distance(position(*f), centre);
    return sum / static_cast<float>(fingers.size());
}

glm::vec2 Now(const Finger& f) { return f.screenPosition(); }
glm::vec2 Last(const Finger& f) { return f.lastScreenPosition(); }

// Fingers are injected between frames: what happens now is the movement of the next frame.
int64_t NextFrame() { return engine::Time::frameCount() + 1; }

}  // namespace

void Touch::FingerDown(int index, glm::vec2 screenPosition, bool overGui) {
    FingerUp(index);
    Down().emplace_back(index, screenPosition, overGui, NextFrame());
}

void Touch::FingerMove(int index, glm::vec2 screenPosition) {
    auto found = Find(index);
    if (found != Down().end()) found->MoveTo(screenPosition, NextFrame());
}

void Touch::FingerUp(int index) {
    auto found = Find(index);
    if (found != Down().end()) Down().erase(found);
}

const std::vector<Finger>& Touch::Fingers() { return Down(); }

void Touch::Reset() { Down().clear(); }

std::vector<const Finger*> FingerFilter::GetFingers() const {
    std::vector<const Finger*> out;
    for (const Finger& f : Touch::Fingers())
        if (!(ignoreStartedOverGui_ && f.startedOverGui())) out.push_back(&f);
    return out;
}

int FingerFilter::Count() const { return static_cast<int>(GetFingers().size()); }

glm::vec2 FingerFilter::ScreenCenter(const std::vector<const Finger*>& fingers) { return Centre(fingers, Now); }
glm::vec2 FingerFilter::LastScreenCenter(const std::vector<const Finger*>& fingers) { return Centre(fingers, Last); }
float FingerFilter::ScreenSpread(const std::vector<const Finger*>& fingers) { return Spread(fingers, Now); }
float FingerFilter::LastScreenSpread(const std::vector<const Finger*>& fingers) { return Spread(fingers, Last); }

}  // namespace input
