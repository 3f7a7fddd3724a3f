#pragma once

#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/ContactFilter2D.h"
#include "platform/physics2d/LayerMask.h"
#include "platform/physics2d/Rigidbody2D.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

class b2World;

namespace physics2d {

// A 2D physics world over Box2D, stepped only by Simulate. It owns its bodies and
// colliders: callers hold raw pointers, valid until they destroy the object or the world
// ends; FindBody and FindCollider turn a kept id back into a pointer (null once destroyed).
// Positions are the engine's x and y (the battle lays its ground x and z on them).
// Main thread only.
class PhysicsWorld {
public:
    // Gravity is zero by default (top-down game).
    explicit PhysicsWorld(glm::vec2 gravity = {0.0f, 0.0f});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    [[nodiscard]] glm::vec2 gravity() const;
    void SetGravity(glm::vec2 gravity);
    [[nodiscard]] int velocityIterations() const { return velocityIterations_; }
    [[nodiscard]] int positionIterations() const { return positionIterations_; }
    // Solver iterations per step (8 and 3 by default); values below 1 become 1.
    void SetIterations(int velocityIterations, int positionIterations);

    // A body at a pose; never null.
    Rigidbody2D* CreateBody(RigidbodyType2D type = RigidbodyType2D::Dynamic,
                            glm::vec2 position = {0.0f, 0.0f}, float rotation = 0.0f);
    // A collider on body, or static at the origin when body is null. Null, with an error
    // logged, when body is not a live body of this world.
    CircleCollider2D* CreateCircleCollider(Rigidbody2D* body = nullptr);
    BoxCollider2D* CreateBoxCollider(Rigidbody2D* body = nullptr);

    // Removes the body; its colliders stay alive as static colliders at their last pose.
    // False, with an error logged, for anything but a live body of this world.
    bool DestroyBody(Rigidbody2D* body);
    // Removes the collider from Box2D and from every later query; its body's mass data is
    // recomputed. False, with an error logged, for anything but a live collider of this world.
    bool DestroyCollider(Collider2D* collider);

    [[nodiscard]] Rigidbody2D* FindBody(uint64_t id) const;
    [[nodiscard]] Collider2D* FindCollider(uint64_t id) const;
    [[nodiscard]] std::size_t bodyCount() const { return bodies_.size(); }
    [[nodiscard]] std::size_t colliderCount() const { return colliders_.size(); }

    // One step of step seconds: pending MovePosition requests, forces added since the last
    // step, contacts. False, with an error logged and nothing done, when step is not a
    // positive finite number.
    bool Simulate(float step);

    // Clears results and fills it with every collider overlapping collider (touching
    // counts), ordered by creation id: never collider itself nor colliders on its own body,
    // never disabled colliders or colliders of bodies that are not simulated; triggers and
    // layers as filter says. An inactive collider finds nothing. Returns the count.
    int OverlapCollider(const Collider2D& collider, const ContactFilter2D& filter,
                        std::vector<Collider2D*>& results) const;

private:
    friend class Collider2D;
    friend class Rigidbody2D;

    template <typename T>
    T* CreateCollider(Rigidbody2D* body);
    [[nodiscard]] b2Body* CreateStaticHost(glm::vec2 position, float radians);
    void QueueMove(Rigidbody2D& body);

    std::unique_ptr<b2World> world_;
    int velocityIterations_ = 8;
    int positionIterations_ = 3;
    uint64_t nextBodyId_ = 1;
    uint64_t nextColliderId_ = 1;
    std::map<uint64_t, std::unique_ptr<Rigidbody2D>> bodies_;
    std::map<uint64_t, std::unique_ptr<Collider2D>> colliders_;
    // Membership only, so a stale pointer is recognised without reading it.
    std::unordered_set<const Rigidbody2D*> liveBodies_;
    std::unordered_set<const Collider2D*> liveColliders_;
    // Destroyed objects keep their memory until the world ends, so no new object takes the
    // address of a destroyed one and a stale pointer is never mistaken for a live object.
    std::vector<std::unique_ptr<Rigidbody2D>> retiredBodies_;
    std::vector<std::unique_ptr<Collider2D>> retiredColliders_;
    std::vector<Rigidbody2D*> pendingMoves_;  // in request order
};

}  // namespace physics2d
