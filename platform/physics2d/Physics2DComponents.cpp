#include "platform/physics2d/Physics2DComponents.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics2d/PhysicsWorld.h"

namespace physics2d {

// A component that never woke gets no OnDestroy: release its body here.
Rigidbody2DComponent::~Rigidbody2DComponent() {
    if (body()) world_.get()->DestroyBody(body_);
}

void Rigidbody2DComponent::Attach(PhysicsWorld& world) {
    if (body()) return;
    const glm::vec3 p = transform()->position();
    Rigidbody2D* created = world.CreateBody(bodyType, {p.x, p.y});
    created->SetMass(mass);
    created->SetSimulated(isActiveAndEnabled());
    world_.Set(world);
    body_ = created->handle();
    for (auto* c : gameObject()->GetComponentsInChildren<CircleCollider2DComponent>(true)) {
        if (c->collider()) continue;
        // Only colliders whose nearest body component is this one.
        engine::Transform* t = c->transform();
        Rigidbody2DComponent* owner = nullptr;
        for (; t && !owner; t = t->parent()) owner = t->gameObject()->GetComponent<Rigidbody2DComponent>();
        if (owner == this) c->Attach(world, body_);
    }
}

Rigidbody2D* Rigidbody2DComponent::body() const {
    PhysicsWorld* world = world_.get();
    return world ? world->GetBody(body_) : nullptr;
}

void Rigidbody2DComponent::SetMass(float value) {
    mass = value;
    if (auto* b = body()) {
        b->SetMass(value);
        mass = b->mass();
    }
}

void Rigidbody2DComponent::SetBodyType(RigidbodyType2D type) {
    bodyType = type;
    if (auto* b = body()) b->SetBodyType(type);
}

glm::vec2 Rigidbody2DComponent::velocity() const {
    auto* b = body();
    return b ? b->velocity() : glm::vec2(0.0f);
}

void Rigidbody2DComponent::AddForce(glm::vec2 force) {
    if (auto* b = body()) b->AddForce(force);
}

void Rigidbody2DComponent::MovePosition(glm::vec2 target) {
    if (auto* b = body()) b->MovePosition(target);
}

void Rigidbody2DComponent::PlaceAt(glm::vec2 position) {
    const glm::vec3 old = transform()->position();
    transform()->SetPosition({position.x, position.y, old.z});
    if (auto* b = body()) b->SetPosition(position);
}

void Rigidbody2DComponent::SyncTransformFromBody() {
    auto* b = body();
    if (!b) return;
    const glm::vec2 p = b->position();
    const glm::vec3 old = transform()->position();
    transform()->SetPosition({p.x, p.y, old.z});
}

void Rigidbody2DComponent::OnEnable() {
    if (auto* b = body()) b->SetSimulated(true);
}

void Rigidbody2DComponent::OnDisable() {
    if (auto* b = body()) b->SetSimulated(false);
}

void Rigidbody2DComponent::OnDestroy() {
    if (body()) world_.get()->DestroyBody(body_);
    world_.Reset();
}

void Rigidbody2DComponent::Reflect(engine::TypeBuilder<Rigidbody2DComponent>& type) {
    type.Name("physics2d.Rigidbody2D");
    type.Field("mass", &Rigidbody2DComponent::mass);
    type.Field("bodyType", &Rigidbody2DComponent::bodyType);
}

// A component that never woke gets no OnDestroy: release its collider here.
CircleCollider2DComponent::~CircleCollider2DComponent() {
    if (collider()) world_.get()->DestroyCollider(collider_);
}

void CircleCollider2DComponent::Attach(PhysicsWorld& world, BodyHandle body) {
    if (collider()) return;
    CircleCollider2D* created = world.CreateCircleCollider(body);
    if (!created) return;
    if (body.IsNone()) {
        const glm::vec3 p = transform()->position();
        created->SetPosition({p.x, p.y});
    }
    world_.Set(world);
    collider_ = created->handle();
    Apply();
}

CircleCollider2D* CircleCollider2DComponent::collider() const {
    PhysicsWorld* world = world_.get();
    return world ? world->GetCollider<CircleCollider2D>(collider_) : nullptr;
}

void CircleCollider2DComponent::SetRadius(float value) {
    radius = value;
    Apply();
}

void CircleCollider2DComponent::SetOffset(glm::vec2 value) {
    offset = value;
    Apply();
}

void CircleCollider2DComponent::Apply() {
    auto* c = collider();
    if (!c) return;
    c->SetRadius(radius);
    radius = c->radius();
    c->SetOffset(offset);
    c->SetIsTrigger(isTrigger);
    c->SetEnabled(isActiveAndEnabled());
}

void CircleCollider2DComponent::OnEnable() {
    if (auto* c = collider()) c->SetEnabled(true);
}

void CircleCollider2DComponent::OnDisable() {
    if (auto* c = collider()) c->SetEnabled(false);
}

void CircleCollider2DComponent::OnDestroy() {
    if (collider()) world_.get()->DestroyCollider(collider_);
    world_.Reset();
}

void CircleCollider2DComponent::Reflect(engine::TypeBuilder<CircleCollider2DComponent>& type) {
    type.Name("physics2d.CircleCollider2D");
    type.Field("radius", &CircleCollider2DComponent::radius);
    type.Field("offset", &CircleCollider2DComponent::offset);
    type.Field("isTrigger", &CircleCollider2DComponent::isTrigger);
}

}  // namespace physics2d
