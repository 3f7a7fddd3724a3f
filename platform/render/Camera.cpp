/*
 * Keeps a list of enabled cameras and converts points between world, viewport and screen. The
 * conversions rest on pixelRect, which gives the aspect, and on HalfExtents, which gives the size
 * of the view at a distance. World points go through camera space to the viewport and then to
 * pixels; ScreenToWorldPoint runs the same steps backwards, and ScreenPointToRay builds on it.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Clamp01.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
namespace render {
namespace {

std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}

void Forget(Camera* camera) { std::erase(Enabled(), camera); }

}  // namespace

// The list holds raw pointers, so a destroyed camera must leave it; Forget does nothing if
// OnDisable already removed it.
Camera::~Camera() { Forget(this); }

void Camera::OnEnable() {
    // Enabling twice must not list the camera twice.
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void Camera::OnDisable() { Forget(this); }

// Returns a copy, so callers can enable or disable cameras while looping over it.
std::vector<Camera*> Camera::allCameras() { return Enabled(); }

Camera* Camera::main() {
    for (Camera* camera : Enabled())
        if (camera->gameObject()->CompareTag("MainCamera")) return camera;
    return nullptr;
}

Rect Camera::pixelRect() const {
    const float w =
        targetTexture_ ? static_cast<float>(targetTexture_->width()) : static_cast<float>(engine::Screen::width());
    const float h =
        targetTexture_ ? static_cast<float>(targetTexture_->height()) : static_cast<float>(engine::Screen::height());
    const float x0 = engine::Clamp01(rect_.x);
    const float y0 = engine::Clamp01(rect_.y);
    // The far edge is clamped no lower than the near one, so the size never goes negative. With x
    // = -0.25 and width 0.75 on an 800 pixel target, x0 = 0 and x1 = 0.5, giving 400 pixels.
    const float x1 = std::clamp(rect_.x + rect_.width, x0, 1.0f);
    const float y1 = std::clamp(rect_.y + rect_.height, y0, 1.0f);
    return Rect{x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

glm::vec2 Camera::HalfExtents(float z) const {
    // An orthographic view has the same size at every z. In perspective it grows with z: a 60
    // degree field at z = 10 gives 10 * tan(30°), about 5.77. Behind the camera z is negative and
    // so are both extents, which mirrors the projected point; callers tell by the returned z.
    const float halfHeight =
        orthographic_ ? orthographicSize_ : z * std::tan(fieldOfView_ * 0.5f * 3.14159265358979f / 180.0f);
    return {halfHeight * aspect(), halfHeight};
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const engine::Transform* t = transform();
    // Camera space ignores the transform's scale.
    const glm::vec3 local = glm::inverse(t->rotation()) * (world - t->position());
    const glm::vec2 half = HalfExtents(local.z);
    // A view of zero size, as in perspective at z = 0, maps to the viewport centre instead of
    // dividing by zero.
    const float nx = half.x != 0.0f ? local.x / half.x : 0.0f;
    const float ny = half.y != 0.0f ? local.y / half.y : 0.0f;
    return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, local.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 viewport = WorldToViewportPoint(world);
    const Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const Rect r = pixelRect();
    const float vx = r.width > 0.0f ? (screen.x - r.x) / r.width : 0.5f;
    const float vy = r.height > 0.0f ? (screen.y - r.y) / r.height : 0.5f;
    const glm::vec2 half = HalfExtents(screen.z);
    const glm::vec3 local{(vx * 2.0f - 1.0f) * half.x, (vy * 2.0f - 1.0f) * half.y, screen.z};
    const engine::Transform* t = transform();
    return t->position() + t->rotation() * local;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const engine::Transform* t = transform();
    if (orthographic_) return Ray{ScreenToWorldPoint({screen.x, screen.y, nearClipPlane_}), t->forward()};
    // Any positive distance gives the same direction, since the view widens in proportion to z; 1
    // is simply handy.
    const glm::vec3 through = ScreenToWorldPoint({screen.x, screen.y, 1.0f});
    const glm::vec3 direction = through - t->position();
    const float length = glm::length(direction);
    // A zero-length direction cannot be normalized, so the forward axis stands in.
    return Ray{t->position(), length > 0.0f ? direction / length : t->forward()};
}

void Camera::Reflect(engine::TypeBuilder<Camera>& b) {
    b.Name("render.Camera");
    b.Field("orthographic", &Camera::orthographic_);
    b.Field("orthographicSize", &Camera::orthographicSize_);
    b.Field("fieldOfView", &Camera::fieldOfView_);
    b.Field("nearClipPlane", &Camera::nearClipPlane_);
    b.Field("farClipPlane", &Camera::farClipPlane_);
    b.Field("rect", &Camera::rect_);
    b.Field("depth", &Camera::depth_);
    b.Field("targetTexture", &Camera::targetTexture_);
}

}  // namespace render
