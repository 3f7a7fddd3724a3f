#pragma once

#include <glm/vec2.hpp>

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/PhysicsWorldLink.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace physics2d {

// Scene components over a PhysicsWorld, so templates can carry bodies and colliders. They are
// plain data until Attach makes their physics objects; from then on the component is the
// handle: enabling, activating and the settings below reach the physics objects.
//
// A body follows its object's active state (not simulated while inactive). Positions are
// copied explicitly: PlaceAt moves object and body together, SyncTransformFromBody copies a
// stepped body back to its object (the object's z is kept).
class Rigidbody2DComponent final : public engine::Behaviour {
public:
    float mass = 1.0f;
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;

    ~Rigidbody2DComponent() override;

    // Makes the body at the object's (x, y) and attaches every CircleCollider2DComponent of
    // the object and its descendants (inactive ones included) that is not attached yet.
    // Nothing when attached already.
    void Attach(PhysicsWorld& world);
    // Null until attached, and again once the body or its world is gone. Destroying the
    // component (awake or not) destroys the body.
    [[nodiscard]] Rigidbody2D* body() const;

    void SetMass(float value);
    void SetBodyType(RigidbodyType2D type);
    [[nodiscard]] glm::vec2 velocity() const;
    void AddForce(glm::vec2 force);
    void MovePosition(glm::vec2 target);
    // Moves the object to (x, y, its own z) and the body with it.
    void PlaceAt(glm::vec2 position);
    void SyncTransformFromBody();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<Rigidbody2DComponent>& type);

private:
    PhysicsWorldLink world_;
    BodyHandle body_;
};

// A circle collider; attached to the body of the nearest Rigidbody2DComponent at or above its
// object. Enabled while the component is enabled and its object active.
class CircleCollider2DComponent final : public engine::Behaviour {
public:
    float radius = 0.5f;
    glm::vec2 offset{0.0f};
    bool isTrigger = false;

    ~CircleCollider2DComponent() override;

    // Attaches to the body (static at the object's position for the default handle). Nothing
    // when attached.
    void Attach(PhysicsWorld& world, BodyHandle body);
    [[nodiscard]] CircleCollider2D* collider() const;

    void SetRadius(float value);
    void SetOffset(glm::vec2 value);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<CircleCollider2DComponent>& type);

private:
    void Apply();

    PhysicsWorldLink world_;
    ColliderHandle collider_;
};

}  // namespace physics2d
