/*
 * Pairs a weak reference with a raw pointer, which get() returns only while the world lives.
 */
#include "platform/physics2d/PhysicsWorldLink.h"

#include "platform/physics2d/PhysicsWorld.h"

namespace physics2d {

void PhysicsWorldLink::Set(PhysicsWorld& world) {
    world_ = world.weak();
    raw_ = &world;
}

void PhysicsWorldLink::Reset() noexcept {
    world_.reset();
    raw_ = nullptr;
}

}  // namespace physics2d
