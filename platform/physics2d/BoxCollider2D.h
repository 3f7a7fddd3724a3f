#pragma once

#include "platform/physics2d/Collider2D.h"

namespace physics2d {

// An axis-aligned box in the collider's frame (1 x 1 by default), centred on the offset.
class BoxCollider2D final : public Collider2D {
public:
    // Smallest side length; Box2D needs a box with some area.
    static constexpr float kMinSide = 0.001f;

    [[nodiscard]] glm::vec2 size() const { return size_; }
    // Each side clamped to at least kMinSide; a non-finite size is refused with an error.
    void SetSize(glm::vec2 size);

private:
    friend class PhysicsWorld;
    using Collider2D::Collider2D;

    [[nodiscard]] std::unique_ptr<b2Shape> MakeShape() const override;

    glm::vec2 size_{1.0f, 1.0f};
};

}  // namespace physics2d
