#include "platform/physics2d/BoxCollider2D.h"

#include "platform/core/Debug.h"
#include "platform/physics2d/Box2DMath.h"

#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

namespace physics2d {
void BoxCollider2D::SetSize(glm::vec2 size) {
    if (!detail::IsFinite(size)) {
        engine::Debug::LogError("BoxCollider2D: ignored a non-finite size.");
        return;
    }
    size_ = {std::max(size.x, kMinSide), std::max(size.y, kMinSide)};
    Rebuild();
}

std::unique_ptr<b2Shape> BoxCollider2D::MakeShape() const {
    auto box = std::make_unique<b2PolygonShape>();
    box->SetAsBox(size_.x * 0.5f, size_.y * 0.5f, detail::ToB2(offset()), 0.0f);
    return box;
}

}  // namespace physics2d
