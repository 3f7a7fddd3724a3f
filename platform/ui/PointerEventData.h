#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Ref.h"

namespace engine {
class GameObject;
}
namespace render {
class Camera;
}

namespace ui {

// What a pointer event tells its handlers.
class PointerEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };

    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    glm::vec2 scrollDelta{0.0f};
    InputButton button = InputButton::Left;
    // The camera of the canvas the press hit (null for an overlay canvas).
    render::Camera* pressEventCamera = nullptr;
    render::Camera* enterEventCamera = nullptr;
    engine::Ref<engine::GameObject> pointerEnter;
    engine::Ref<engine::GameObject> pointerPress;
    engine::Ref<engine::GameObject> rawPointerPress;
    engine::Ref<engine::GameObject> pointerDrag;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;

    [[nodiscard]] bool IsPointerMoving() const noexcept { return delta.x != 0.0f || delta.y != 0.0f; }
    [[nodiscard]] bool IsScrolling() const noexcept { return scrollDelta.x != 0.0f || scrollDelta.y != 0.0f; }
};

}  // namespace ui
