#include "platform/physics2d/Collider2D.h"

#include "platform/core/Debug.h"
#include "platform/physics2d/Box2DMath.h"
#include "platform/physics2d/PhysicsWorld.h"
#include "platform/physics2d/Rigidbody2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_shape.h>

#include <cmath>

namespace physics2d {
namespace {

// The engine's default material: friction 0.4, no bounce.
constexpr float kDefaultFriction = 0.4f;

}  // namespace

Collider2D::Collider2D(PhysicsWorld& world, uint64_t id, ColliderHandle handle)
    : world_(world), id_(id), handle_(handle) {}

// Box2D objects are released by the world (DestroyCollider or the b2World's end).
Collider2D::~Collider2D() = default;

b2Body* Collider2D::hostBody() const { return body_ != nullptr ? body_->body_ : staticBody_; }

bool Collider2D::isActive() const { return fixture_ != nullptr && fixture_->GetBody()->IsEnabled(); }

void Collider2D::DestroyFixture() {
    if (fixture_ == nullptr) return;
    fixture_->GetBody()->DestroyFixture(fixture_);
    fixture_ = nullptr;
}

void Collider2D::Rebuild() {
    DestroyFixture();
    if (enabled_) {
        const std::unique_ptr<b2Shape> shape = MakeShape();
        b2FixtureDef def;
        def.shape = shape.get();
        def.density = 1.0f;
        def.friction = kDefaultFriction;
        def.isSensor = isTrigger_;
        // The world reports no contact events, so a trigger needs no Box2D contacts at all:
        // queries find it through the broad phase, and it never pushes anything.
        if (isTrigger_) def.filter.maskBits = 0;
        def.userData.pointer = reinterpret_cast<uintptr_t>(this);
        fixture_ = hostBody()->CreateFixture(&def);
    }
    if (body_ != nullptr) {
        body_->ApplyMass();
        body_->body_->SetAwake(true);  // a changed shape must meet its neighbours in the next step
    }
}

void Collider2D::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Rebuild();
}

void Collider2D::SetIsTrigger(bool isTrigger) {
    if (isTrigger_ == isTrigger) return;
    isTrigger_ = isTrigger;
    Rebuild();
}

bool Collider2D::SetLayer(int layer) {
    if (!LayerMask::IsValidLayer(layer)) {
        engine::Debug::LogError("Collider2D: layer " + std::to_string(layer) + " is outside 0..31.");
        return false;
    }
    layer_ = layer;
    return true;
}

void Collider2D::SetOffset(glm::vec2 offset) {
    if (!detail::IsFinite(offset)) {
        engine::Debug::LogError("Collider2D: ignored a non-finite offset.");
        return;
    }
    offset_ = offset;
    Rebuild();
}

glm::vec2 Collider2D::position() const { return detail::ToGlm(hostBody()->GetPosition()); }

void Collider2D::SetPosition(glm::vec2 position) {
    if (body_ != nullptr) {
        body_->SetPosition(position);
        return;
    }
    if (!detail::IsFinite(position)) {
        engine::Debug::LogError("Collider2D: ignored a non-finite position.");
        return;
    }
    staticBody_->SetTransform(detail::ToB2(position), staticBody_->GetAngle());
}

float Collider2D::rotation() const { return detail::ToDegrees(hostBody()->GetAngle()); }

void Collider2D::SetRotation(float degrees) {
    if (body_ != nullptr) {
        body_->SetRotation(degrees);
        return;
    }
    if (!std::isfinite(degrees)) {
        engine::Debug::LogError("Collider2D: ignored a non-finite rotation.");
        return;
    }
    staticBody_->SetTransform(staticBody_->GetPosition(), detail::ToRadians(degrees));
}

glm::vec2 Collider2D::worldCenter() const { return detail::ToGlm(hostBody()->GetWorldPoint(detail::ToB2(offset_))); }

int Collider2D::OverlapCollider(const ContactFilter2D& filter, std::vector<Collider2D*>& results) const {
    return world_.OverlapCollider(handle_, filter, results);
}

}  // namespace physics2d
