#pragma once

#include <memory>

namespace physics2d {

class PhysicsWorld;

// A component's world: expires when the world ends, which may be before the component. Main
// thread only, like the world, so a live check needs no lock of the weak reference (which
// costs two atomic operations per call on the per-frame sync paths).
class PhysicsWorldLink {
public:
    void Set(PhysicsWorld& world);
    void Reset() noexcept;
    // The world while it lives, else null.
    [[nodiscard]] PhysicsWorld* get() const noexcept { return world_.expired() ? nullptr : raw_; }

private:
    std::weak_ptr<PhysicsWorld> world_;
    PhysicsWorld* raw_ = nullptr;
};

}  // namespace physics2d
