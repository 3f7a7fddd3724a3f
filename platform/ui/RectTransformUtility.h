#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace render {
class Camera;
}

namespace ui {

class RectTransform;

// Conversions between screen points and UI rectangles. A null camera stands for a screen
// space overlay, where screen pixels are world units looking along +z.
class RectTransformUtility {
public:
    // The screen point of a world point as the camera sees it (its x and y without a camera).
    [[nodiscard]] static glm::vec2 WorldToScreenPoint(const render::Camera* camera, const glm::vec3& world);
    // Where the ray through a screen point meets the plane of the rectangle; false (and
    // `world` untouched) when the ray runs parallel to the plane or away from it.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const glm::vec2& screen,
                                                   const render::Camera* camera, glm::vec3& world);
    // The same point in the rectangle's local space; false, and (0, 0), when there is none.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const glm::vec2& screen,
                                                   const render::Camera* camera, glm::vec2& local);
};

}  // namespace ui
