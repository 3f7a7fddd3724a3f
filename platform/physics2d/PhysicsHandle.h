#pragma once

#include <cstdint>

namespace physics2d {

class Collider2D;
class Rigidbody2D;

// Names one body or collider of one PhysicsWorld for as long as callers keep it: the world's
// number, a slot index and the slot's generation. Once the object is destroyed its slot's
// generation moves on, so the world answers a stale handle with null (and refuses it) even
// after the slot holds a new object. The default handle names nothing.
template <class T>
struct PhysicsHandle {
    uint32_t world = 0;
    uint32_t index = 0;
    uint32_t generation = 0;

    [[nodiscard]] bool IsNone() const noexcept { return world == 0; }
    friend bool operator==(const PhysicsHandle&, const PhysicsHandle&) = default;
};

using BodyHandle = PhysicsHandle<Rigidbody2D>;
using ColliderHandle = PhysicsHandle<Collider2D>;

}  // namespace physics2d
