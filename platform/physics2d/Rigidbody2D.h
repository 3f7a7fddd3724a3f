#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

#include "platform/physics2d/PhysicsHandle.h"

class b2Body;

namespace physics2d {

class Collider2D;
class PhysicsWorld;

// The engine's body types, with its numbering.
enum class RigidbodyType2D : int { Dynamic = 0, Kinematic = 1, Static = 2 };

// A body of a PhysicsWorld. The world owns it and frees it on PhysicsWorld::DestroyBody or at
// its end: keep handle(), not the pointer. Angles are degrees. Non-finite input is refused
// with an error and changes nothing.
class Rigidbody2D {
public:
    Rigidbody2D(const Rigidbody2D&) = delete;
    Rigidbody2D& operator=(const Rigidbody2D&) = delete;
    ~Rigidbody2D();

    // Creation id, unique within the world, never reused.
    [[nodiscard]] uint64_t id() const { return id_; }
    [[nodiscard]] BodyHandle handle() const { return handle_; }
    [[nodiscard]] PhysicsWorld& world() const { return world_; }

    [[nodiscard]] RigidbodyType2D bodyType() const;
    // An unknown type is refused with an error.
    void SetBodyType(RigidbodyType2D type);

    // Set explicitly, independent of collider sizes; kept for every body type, used by
    // dynamic bodies. Clamped to at least 0.0001; a non-finite mass is refused with an error.
    [[nodiscard]] float mass() const { return mass_; }
    void SetMass(float mass);

    [[nodiscard]] glm::vec2 position() const;
    // Teleport: moves the body now, keeps its velocity, wakes it.
    void SetPosition(glm::vec2 position);
    [[nodiscard]] float rotation() const;
    void SetRotation(float degrees);

    [[nodiscard]] glm::vec2 velocity() const;
    void SetVelocity(glm::vec2 velocity);

    // A continuous force on the centre of mass for the next Simulate step; dynamic bodies only.
    void AddForce(glm::vec2 force);
    // Moves the body to target during the next Simulate step by a velocity that lasts that
    // step only, so it pushes what it meets; afterwards the body has its own velocity again,
    // plus what forces and contacts of the step added. Kinematic bodies land exactly
    // on target; dynamic ones may be stopped by contacts (and move at most 2 units a step).
    // Ignored by static bodies; a later request replaces an earlier one.
    void MovePosition(glm::vec2 target);
    [[nodiscard]] bool hasPendingMove() const { return hasPendingMove_; }

    // A body that is not simulated takes no part in steps, contacts or queries.
    [[nodiscard]] bool simulated() const;
    void SetSimulated(bool simulated);

    // Colliders attached to this body, in creation order.
    [[nodiscard]] const std::vector<Collider2D*>& colliders() const { return colliders_; }

    [[nodiscard]] void* userData() const { return userData_; }
    void SetUserData(void* data) { userData_ = data; }

private:
    friend class PhysicsWorld;
    friend class Collider2D;

    Rigidbody2D(PhysicsWorld& world, uint64_t id, BodyHandle handle, b2Body* body);
    // Mass overrides Box2D's density mass; the centre and inertia keep the colliders' shape.
    void ApplyMass();

    PhysicsWorld& world_;
    uint64_t id_;
    BodyHandle handle_;
    b2Body* body_;
    float mass_ = 1.0f;
    bool hasPendingMove_ = false;
    glm::vec2 moveTarget_{0.0f};
    std::vector<Collider2D*> colliders_;
    void* userData_ = nullptr;
};

}  // namespace physics2d
