#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/Ray.h"
#include "platform/render/Rect.h"
#include "platform/render/RenderTexture.h"

namespace render {

// A camera on the virtual screen ("render.Camera"): it looks along its transform's forward
// axis (+z) with its up axis (+y) up, and projects orthographically (the default) or in
// perspective. Its pixel rectangle is `rect` (normalized, default the whole target) of its
// target texture, or of the screen when it has none. Screen points are pixels from the bottom
// left corner of the screen or texture; their z is the distance in front of the camera.
// Fields: orthographic, orthographicSize (half the view height in world units, default 5),
// fieldOfView (vertical degrees, default 60), nearClipPlane (0.3), farClipPlane (1000),
// rect, depth (cameras with a higher depth draw later), targetTexture.
class Camera : public engine::Behaviour {
public:
    [[nodiscard]] bool orthographic() const noexcept { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    [[nodiscard]] float orthographicSize() const noexcept { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    [[nodiscard]] float fieldOfView() const noexcept { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    [[nodiscard]] float nearClipPlane() const noexcept { return nearClipPlane_; }
    void SetNearClipPlane(float distance) { nearClipPlane_ = distance; }
    [[nodiscard]] float farClipPlane() const noexcept { return farClipPlane_; }
    void SetFarClipPlane(float distance) { farClipPlane_ = distance; }
    [[nodiscard]] const Rect& rect() const noexcept { return rect_; }
    void SetRect(const Rect& rect) { rect_ = rect; }
    [[nodiscard]] float depth() const noexcept { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }

    // The texture rendered into; null renders to the screen.
    [[nodiscard]] const std::shared_ptr<RenderTexture>& targetTexture() const noexcept { return targetTexture_; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { targetTexture_ = std::move(texture); }

    // The pixel rectangle on the target (texture or screen).
    [[nodiscard]] Rect pixelRect() const;
    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;
    // Width over height of the pixel rectangle.
    [[nodiscard]] float aspect() const;

    [[nodiscard]] glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    [[nodiscard]] glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // The viewport point: (0, 0) bottom left and (1, 1) top right of the pixel rectangle.
    [[nodiscard]] glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    // The camera's own viewport: `rect`, in the viewport points of its target.
    [[nodiscard]] const Rect& viewportRect() const noexcept { return rect_; }
    // Through a screen point: from the near plane along the forward axis (orthographic), or
    // from the camera's position (perspective).
    [[nodiscard]] Ray ScreenPointToRay(const glm::vec2& screen) const;

    // Enabled cameras on active objects, in the order they were enabled.
    [[nodiscard]] static std::vector<Camera*> allCameras();
    // The first of them whose object is tagged "MainCamera"; null when there is none.
    [[nodiscard]] static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

    static void Reflect(engine::TypeBuilder<Camera>& b);

private:
    // Half extents of the view at distance `z` in world units.
    [[nodiscard]] glm::vec2 HalfExtents(float z) const;

    bool orthographic_ = true;
    float orthographicSize_ = 5.0f;
    float fieldOfView_ = 60.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
    Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
    float depth_ = 0.0f;
    std::shared_ptr<RenderTexture> targetTexture_;
};

}  // namespace render
