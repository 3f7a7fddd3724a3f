/*
 * Converts between world, screen and rectangle-local points. A screen point becomes a ray, from
 * the camera or straight along +z for an overlay, which is intersected with the rectangle's plane;
 * the local conversion builds on that result. Neither checks whether the point lies inside the
 * rectangle's edges.
 */
#include "platform/ui/RectTransformUtility.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace ui {
namespace {

// An overlay's rays start in front of the canvas plane and run into the screen.
constexpr float kOverlayRayStart = -100.0f;

}  // namespace

glm::vec2 RectTransformUtility::WorldToScreenPoint(const render::Camera* camera, const glm::vec3& world) {
    if (!camera) return {world.x, world.y};
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, const glm::vec2& screen,
                                                              const render::Camera* camera, glm::vec3& world) {
    const render::Ray ray =
        camera ? camera->ScreenPointToRay(screen) : render::Ray{{screen.x, screen.y, kOverlayRayStart}, {0.0f, 0.0f, 1.0f}};
    const engine::Transform* t = rect.transform();
    // The normal's sign cancels in the division below, so the plane is hit from either side.
    const glm::vec3 normal = t->rotation() * glm::vec3(0.0f, 0.0f, -1.0f);
    const float facing = glm::dot(ray.direction, normal);
    // A ray almost parallel to the plane would divide by nearly zero.
    if (std::abs(facing) < 1e-6f) return false;
    // For an unrotated overlay rectangle at z = 0 this is -100 / -1 = 100, which takes the ray
    // from z = -100 onto the plane.
    const float distance = glm::dot(t->position() - ray.origin, normal) / facing;
    // Written as a negation so that a NaN distance is rejected as well.
    if (!(distance >= 0.0f)) return false;
    world = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, const glm::vec2& screen,
                                                              const render::Camera* camera, glm::vec2& local) {
    local = glm::vec2(0.0f);
    glm::vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world)) return false;
    const glm::vec3 point = rect.transform()->InverseTransformPoint(world);
    local = {point.x, point.y};
    return true;
}

}  // namespace ui
