#pragma once

#include "platform/physics2d/Collider2D.h"

namespace physics2d {

// A circle (radius 0.5 by default) around the offset point.
class CircleCollider2D final : public Collider2D {
public:
    static constexpr float kMinRadius = 0.0001f;

    [[nodiscard]] float radius() const { return radius_; }
    // Clamped to at least kMinRadius; a non-finite radius is refused with an error.
    void SetRadius(float radius);

private:
    friend class PhysicsWorld;
    using Collider2D::Collider2D;

    [[nodiscard]] std::unique_ptr<b2Shape> MakeShape() const override;

    float radius_ = 0.5f;
};

}  // namespace physics2d
