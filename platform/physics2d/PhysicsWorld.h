#pragma once

#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/ContactFilter2D.h"
#include "platform/physics2d/LayerMask.h"
#include "platform/physics2d/PhysicsHandle.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics2d/SlotTable.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class b2World;

namespace physics2d {

// A 2D physics world over Box2D, stepped only by Simulate. It owns its bodies and colliders
// and frees them when they are destroyed. Callers keep handles (BodyHandle, ColliderHandle):
// GetBody and GetCollider turn a handle back into a pointer, null once the object is gone. A
// pointer is for the call at hand only; never keep one across a destruction or a frame.
// Positions are the engine's x and y (the battle lays its ground x and z on them).
// Main thread only.
class PhysicsWorld {
public:
    // Gravity is zero by default (top-down game).
    explicit PhysicsWorld(glm::vec2 gravity = {0.0f, 0.0f});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // A reference to this world that expires when the world ends, for holders that may
    // outlive it (scene components).
    [[nodiscard]] std::weak_ptr<PhysicsWorld> weak() const { return self_; }

    [[nodiscard]] glm::vec2 gravity() const;
    void SetGravity(glm::vec2 gravity);
    [[nodiscard]] int velocityIterations() const { return velocityIterations_; }
    [[nodiscard]] int positionIterations() const { return positionIterations_; }
    // Solver iterations per step (8 and 3 by default); values below 1 become 1.
    void SetIterations(int velocityIterations, int positionIterations);

    // A body at a pose; never null.
    Rigidbody2D* CreateBody(RigidbodyType2D type = RigidbodyType2D::Dynamic,
                            glm::vec2 position = {0.0f, 0.0f}, float rotation = 0.0f);
    // A collider on the body, or static at the origin for the default handle. Null, with an
    // error logged, when the handle names no live body of this world.
    CircleCollider2D* CreateCircleCollider(BodyHandle body = {});
    BoxCollider2D* CreateBoxCollider(BodyHandle body = {});

    // Removes and frees the body; its colliders stay alive as static colliders at their last
    // pose. False, with an error logged, for a handle that names no live body of this world.
    bool DestroyBody(BodyHandle body);
    // Removes and frees the collider; its body's mass data is recomputed. False, with an error
    // logged, for a handle that names no live collider of this world.
    bool DestroyCollider(ColliderHandle collider);

    // The live object the handle names, else null (destroyed, default or another world's).
    [[nodiscard]] Rigidbody2D* GetBody(BodyHandle body) const { return bodies_.Get(body); }
    // The live collider, else null; also null when it is not a T.
    template <class T = Collider2D>
    [[nodiscard]] T* GetCollider(ColliderHandle collider) const {
        return dynamic_cast<T*>(colliders_.Get(collider));
    }
    [[nodiscard]] std::size_t bodyCount() const { return bodies_.size(); }
    [[nodiscard]] std::size_t colliderCount() const { return colliders_.size(); }

    // One step of step seconds: pending MovePosition requests, forces added since the last
    // step, contacts. False, with an error logged and nothing done, when step is not a
    // positive finite number.
    bool Simulate(float step);

    // Clears results and fills it with every collider overlapping the collider (touching
    // counts), ordered by creation id: never the collider itself nor colliders on its own
    // body, never disabled colliders or colliders of bodies that are not simulated; triggers
    // and layers as filter says. An inactive collider finds nothing; a stale handle finds
    // nothing and logs an error. Returns the count. The results are for the call at hand.
    int OverlapCollider(ColliderHandle collider, const ContactFilter2D& filter,
                        std::vector<Collider2D*>& results) const;

private:
    friend class Collider2D;
    friend class Rigidbody2D;

    template <typename T>
    T* CreateCollider(BodyHandle body);
    [[nodiscard]] b2Body* CreateStaticHost(glm::vec2 position, float radians);
    void QueueMove(Rigidbody2D& body);

    // Owns nothing: it only tells weak references whether the world still exists.
    std::shared_ptr<PhysicsWorld> self_;
    std::unique_ptr<b2World> world_;
    int velocityIterations_ = 8;
    int positionIterations_ = 3;
    uint64_t nextBodyId_ = 1;
    uint64_t nextColliderId_ = 1;
    SlotTable<Rigidbody2D> bodies_;
    SlotTable<Collider2D> colliders_;
    std::vector<Rigidbody2D*> pendingMoves_;  // in request order; destroyed bodies leave it
    // A move of the step at hand: the body's own velocity and the move's.
    struct StepMove {
        Rigidbody2D* body;
        glm::vec2 ownVelocity;
        glm::vec2 moveVelocity;
    };
    std::vector<StepMove> stepMoves_;
};

}  // namespace physics2d
