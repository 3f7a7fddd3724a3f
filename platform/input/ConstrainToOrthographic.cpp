#include "platform/input/ConstrainToOrthographic.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace input {
namespace {

// The correction that brings [low, high] inside [-half, half], or centres it when wider.
float Correction(float low, float high, float half) {
    if (high - low >= 2.0f * half) return -(low + high) * 0.5f;
    if (low < -half) return -half - low;
    if (high > half) return half - high;
    return 0.0f;
}

}  // namespace

void ConstrainToOrthographic::LateUpdate() {
    const CameraPlane* target = plane.get();
    const render::Camera* camera = GetComponent<render::Camera>();
    if (!target || !camera) return;
    const render::Rect r = camera->pixelRect();
    const std::array<glm::vec2, 4> corners{glm::vec2{r.x, r.y}, {r.x + r.width, r.y}, {r.x, r.y + r.height},
                                           {r.x + r.width, r.y + r.height}};
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (const glm::vec2& corner : corners) {
        const auto hit = target->Raycast(camera->ScreenPointToRay(corner));
        if (!hit) return;  // the view does not meet the plane everywhere
        low = glm::min(low, *hit);
        high = glm::max(high, *hit);
    }
    const glm::vec2 half = target->size * 0.5f;
    const glm::vec2 shift(Correction(low.x, high.x, half.x), Correction(low.y, high.y, half.y));
    if (shift == glm::vec2(0.0f)) return;
    engine::Transform* t = transform();
    t->SetPosition(t->position() + target->GetPoint(shift) - target->GetPoint(glm::vec2(0.0f)));
}

void ConstrainToOrthographic::Reflect(engine::TypeBuilder<ConstrainToOrthographic>& type) {
    type.Name("input.ConstrainToOrthographic");
    type.Field("plane", &ConstrainToOrthographic::plane);
}

}  // namespace input
