#include "platform/physics2d/Physics2DTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics2d/Physics2DComponents.h"

namespace physics2d {

void RegisterPhysics2DTypes() {
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<Rigidbody2DComponent>();
    registry.Register<CircleCollider2DComponent>();
}

}  // namespace physics2d
