/*
 * Forwards pose, velocity, force and type changes to a Box2D body, converting vectors and degrees
 * at the boundary and refusing non-finite input before Box2D sees it. The chosen mass is kept here
 * as well, because Box2D derives its own from the colliders, so the constructor and each change of
 * type or mass end in ApplyMass. MovePosition differs from the other setters: it stores a target
 * and queues the body with the world for the next step.
 */
#include "platform/physics2d/Rigidbody2D.h"

#include "platform/core/Debug.h"
#include "platform/physics2d/Box2DMath.h"
#include "platform/physics2d/PhysicsWorld.h"

#include <box2d/b2_body.h>

#include <algorithm>
#include <cmath>

namespace physics2d {
namespace {

constexpr float kMinMass = 0.0001f;

b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        case RigidbodyType2D::Dynamic: break;
    }
    return b2_dynamicBody;
}

bool RefuseNonFinite(glm::vec2 v, const char* what) {
    if (detail::IsFinite(v)) return false;
    engine::Debug::LogError(std::string("Rigidbody2D: ignored a non-finite ") + what + ".");
    return true;
}

}  // namespace

Rigidbody2D::Rigidbody2D(PhysicsWorld& world, uint64_t id, BodyHandle handle, b2Body* body)
    : world_(world), id_(id), handle_(handle), body_(body) {
    ApplyMass();
}

Rigidbody2D::~Rigidbody2D() = default;

RigidbodyType2D Rigidbody2D::bodyType() const {
    switch (body_->GetType()) {
        case b2_kinematicBody: return RigidbodyType2D::Kinematic;
        case b2_staticBody: return RigidbodyType2D::Static;
        case b2_dynamicBody: break;
    }
    return RigidbodyType2D::Dynamic;
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    // Checked before the conversion, since ToB2 would turn an unlisted value into a dynamic body.
    const int value = static_cast<int>(type);
    if (value < 0 || value > 2) {
        engine::Debug::LogError("Rigidbody2D: unknown body type " + std::to_string(value) + ".");
        return;
    }
    body_->SetType(ToB2(type));
    // Box2D recomputes the mass from the shapes when the type changes, so the chosen mass has to
    // be put back.
    ApplyMass();
}

void Rigidbody2D::SetMass(float mass) {
    if (!std::isfinite(mass)) {
        engine::Debug::LogError("Rigidbody2D: ignored a non-finite mass.");
        return;
    }
    mass_ = std::max(mass, kMinMass);
    ApplyMass();
}

void Rigidbody2D::ApplyMass() {
    if (body_->GetType() != b2_dynamicBody) return;
    // Start again from the shapes' own mass, or an earlier override would be scaled a second time.
    body_->ResetMassData();
    b2MassData data;
    body_->GetMassData(&data);
    // Scale the inertia about the centre with the mass; shapes keep density 1.
    const float centreSquared = b2Dot(data.center, data.center);
    // Box2D gives and takes inertia about the body origin, so the centre's share is removed before
    // scaling and added back with the new mass. With shape mass 4, centre (1, 0), inertia 6 and
    // mass_ 2: 6 - 4 = 2 at the centre, ratio 0.5, result 2 * 0.5 + 2 * 1 = 3.
    const float inertiaAtCentre = data.I - data.mass * centreSquared;
    const float ratio = data.mass > 0.0f ? mass_ / data.mass : 0.0f;
    data.I = inertiaAtCentre > 0.0f ? inertiaAtCentre * ratio + mass_ * centreSquared : 0.0f;
    data.mass = mass_;
    body_->SetMassData(&data);
}

glm::vec2 Rigidbody2D::position() const { return detail::ToGlm(body_->GetPosition()); }

void Rigidbody2D::SetPosition(glm::vec2 position) {
    if (RefuseNonFinite(position, "position")) return;
    body_->SetTransform(detail::ToB2(position), body_->GetAngle());
    // SetTransform alone leaves a sleeping body asleep.
    body_->SetAwake(true);
}

float Rigidbody2D::rotation() const { return detail::ToDegrees(body_->GetAngle()); }

void Rigidbody2D::SetRotation(float degrees) {
    if (!std::isfinite(degrees)) {
        engine::Debug::LogError("Rigidbody2D: ignored a non-finite rotation.");
        return;
    }
    body_->SetTransform(body_->GetPosition(), detail::ToRadians(degrees));
    body_->SetAwake(true);
}

glm::vec2 Rigidbody2D::velocity() const { return detail::ToGlm(body_->GetLinearVelocity()); }

void Rigidbody2D::SetVelocity(glm::vec2 velocity) {
    if (RefuseNonFinite(velocity, "velocity")) return;
    body_->SetLinearVelocity(detail::ToB2(velocity));
}

void Rigidbody2D::AddForce(glm::vec2 force) {
    if (RefuseNonFinite(force, "force")) return;
    body_->ApplyForceToCenter(detail::ToB2(force), true);
}

void Rigidbody2D::MovePosition(glm::vec2 target) {
    if (RefuseNonFinite(target, "move target")) return;
    moveTarget_ = target;
    // Queued only once while a move is pending; a repeated call just replaces the target.
    if (!hasPendingMove_) world_.QueueMove(*this);
    hasPendingMove_ = true;
}

bool Rigidbody2D::simulated() const { return body_->IsEnabled(); }

void Rigidbody2D::SetSimulated(bool simulated) { body_->SetEnabled(simulated); }

}  // namespace physics2d
