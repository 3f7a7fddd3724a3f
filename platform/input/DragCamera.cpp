#include "platform/input/DragCamera.h"

#include <glm/vec3.hpp>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace input {

void DragCamera::Update() {
    const render::Camera* camera = GetComponent<render::Camera>();
    if (!camera) return;
    const auto fingers = fingerFilter_.GetFingers();
    if (fingers.empty()) return;
    const glm::vec2 last = FingerFilter::LastScreenCenter(fingers);
    const glm::vec2 now = FingerFilter::ScreenCenter(fingers);
    if (last == now) return;
    const glm::vec3 from = camera->ScreenToWorldPoint({last.x, last.y, 0.0f});
    const glm::vec3 to = camera->ScreenToWorldPoint({now.x, now.y, 0.0f});
    engine::Transform* t = transform();
    t->SetPosition(t->position() + (from - to) * sensitivity);
}

void DragCamera::Reflect(engine::TypeBuilder<DragCamera>& type) {
    type.Name("input.DragCamera");
    type.Field("sensitivity", &DragCamera::sensitivity);
}

}  // namespace input
