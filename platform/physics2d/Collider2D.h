#pragma once

#include "platform/physics2d/ContactFilter2D.h"
#include "platform/physics2d/PhysicsHandle.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class b2Body;
class b2Fixture;
class b2Shape;

namespace physics2d {

class PhysicsWorld;
class Rigidbody2D;

// A shape in a PhysicsWorld, on a body or, without one, static at its own pose. The world owns
// it and frees it on PhysicsWorld::DestroyCollider or at its end: keep handle(), not the
// pointer. Every setting may change at run time and counts from the next step or query.
class Collider2D {
public:
    Collider2D(const Collider2D&) = delete;
    Collider2D& operator=(const Collider2D&) = delete;
    virtual ~Collider2D();

    // Creation id, unique within the world, never reused; queries report in this order.
    [[nodiscard]] uint64_t id() const { return id_; }
    [[nodiscard]] ColliderHandle handle() const { return handle_; }
    [[nodiscard]] PhysicsWorld& world() const { return world_; }
    // The body it is attached to, or null for a static collider of its own.
    [[nodiscard]] Rigidbody2D* attachedRigidbody() const { return body_; }

    // A disabled collider takes no part in contacts or queries.
    [[nodiscard]] bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its body (if any) simulated.
    [[nodiscard]] bool isActive() const;

    [[nodiscard]] bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool isTrigger);

    [[nodiscard]] int layer() const { return layer_; }
    // False, with an error logged and the layer kept, outside 0..31.
    bool SetLayer(int layer);

    // Shape centre relative to the collider's position, in its rotated frame.
    [[nodiscard]] glm::vec2 offset() const { return offset_; }
    void SetOffset(glm::vec2 offset);

    // Position and rotation (degrees) of the collider's frame: its body's, or its own pose.
    // Setting them on an attached collider moves the body.
    [[nodiscard]] glm::vec2 position() const;
    void SetPosition(glm::vec2 position);
    [[nodiscard]] float rotation() const;
    void SetRotation(float degrees);
    // Position plus the rotated offset.
    [[nodiscard]] glm::vec2 worldCenter() const;

    // Colliders overlapping this one: see PhysicsWorld::OverlapCollider.
    int OverlapCollider(const ContactFilter2D& filter, std::vector<Collider2D*>& results) const;

    [[nodiscard]] void* userData() const { return userData_; }
    void SetUserData(void* data) { userData_ = data; }

protected:
    Collider2D(PhysicsWorld& world, uint64_t id, ColliderHandle handle);
    // Remakes the fixture after a change of shape or flags.
    void Rebuild();

private:
    friend class PhysicsWorld;

    [[nodiscard]] virtual std::unique_ptr<b2Shape> MakeShape() const = 0;
    [[nodiscard]] b2Body* hostBody() const;
    void DestroyFixture();

    PhysicsWorld& world_;
    uint64_t id_;
    ColliderHandle handle_;
    Rigidbody2D* body_ = nullptr;
    b2Body* staticBody_ = nullptr;  // own static body while not attached
    b2Fixture* fixture_ = nullptr;  // null while disabled
    bool enabled_ = true;
    bool isTrigger_ = false;
    int layer_ = 0;
    glm::vec2 offset_{0.0f};
    void* userData_ = nullptr;
};

}  // namespace physics2d
