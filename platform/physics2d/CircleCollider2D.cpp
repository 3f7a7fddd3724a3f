#include "platform/physics2d/CircleCollider2D.h"

#include "platform/core/Debug.h"
#include "platform/physics2d/Box2DMath.h"

#include <box2d/b2_circle_shape.h>

#include <algorithm>
#include <cmath>

namespace physics2d {

void CircleCollider2D::SetRadius(float radius) {
    if (!std::isfinite(radius)) {
        engine::Debug::LogError("CircleCollider2D: ignored a non-finite radius.");
        return;
    }
    radius_ = std::max(radius, kMinRadius);
    Rebuild();
}

std::unique_ptr<b2Shape> CircleCollider2D::MakeShape() const {
    auto circle = std::make_unique<b2CircleShape>();
    circle->m_p = detail::ToB2(offset());
    circle->m_radius = radius_;
    return circle;
}

}  // namespace physics2d
