#pragma once

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/Ray.h"

namespace input {

// A rectangle in the plane through its transform's position, spanned by the transform's right
// and forward axes: `size` is its full extent along them ("input.CameraPlane"). The touch
// camera constraint keeps the camera's view inside it.
class CameraPlane : public engine::Behaviour {
public:
    glm::vec2 size{40.0f, 80.0f};

    // Where the ray meets the plane, in plane coordinates (along right, along forward, from the
    // centre); none for a ray parallel to the plane or pointing away from it.
    [[nodiscard]] std::optional<glm::vec2> Raycast(const render::Ray& ray) const;
    // The world point of plane coordinates.
    [[nodiscard]] glm::vec3 GetPoint(glm::vec2 planePoint) const;

    static void Reflect(engine::TypeBuilder<CameraPlane>& type);
};

}  // namespace input
