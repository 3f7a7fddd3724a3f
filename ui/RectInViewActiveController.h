#pragma once

#include <array>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace engine {
class GameObject;
}
namespace render {
class Camera;
}
namespace ui {
class RectTransform;
}

namespace Project {

// Switches its targets on while its rectangle overlaps the main camera's viewport and off while
// it does not, after every frame. The camera is looked up once, when it wakes.
class RectInViewActiveController : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> targets;

    // Strict overlap of the rectangle's projected corners with the camera's viewport rectangle.
    [[nodiscard]] bool IsInView();
    void SetActiveTargets(bool isInView);

    void Awake() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<RectInViewActiveController>& b);

private:
    engine::Ref<ui::RectTransform> rectTransform_;
    render::Camera* mainCam_ = nullptr;
    engine::Ref<engine::Object> mainCamLife_;
    std::array<glm::vec3, 4> corners_{};
};

}  // namespace Project
