#include "platform/input/CameraPlane.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/Transform.h"

namespace input {

std::optional<glm::vec2> CameraPlane::Raycast(const render::Ray& ray) const {
    const engine::Transform* t = transform();
    const glm::vec3 normal = t->up();
    const float facing = glm::dot(ray.direction, normal);
    if (std::abs(facing) < 1e-6f) return std::nullopt;
    const float distance = glm::dot(t->position() - ray.origin, normal) / facing;
    if (distance < 0.0f) return std::nullopt;
    const glm::vec3 offset = ray.GetPoint(distance) - t->position();
    return glm::vec2(glm::dot(offset, t->right()), glm::dot(offset, t->forward()));
}

glm::vec3 CameraPlane::GetPoint(glm::vec2 planePoint) const {
    const engine::Transform* t = transform();
    return t->position() + t->right() * planePoint.x + t->forward() * planePoint.y;
}

void CameraPlane::Reflect(engine::TypeBuilder<CameraPlane>& type) {
    type.Name("input.CameraPlane");
    type.Field("size", &CameraPlane::size);
}

}  // namespace input
