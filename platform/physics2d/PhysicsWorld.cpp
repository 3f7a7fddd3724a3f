#include "platform/physics2d/PhysicsWorld.h"

#include "platform/core/Debug.h"
#include "platform/physics2d/Box2DMath.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_shape.h>
#include <box2d/b2_timer.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

// Box2D times every step, and every island of it, for a step profile (b2World::GetProfile)
// that this layer never reads: with a body per fighter that is thousands of clock reads a step,
// a tenth of a battle tick. The library calls its timer through its exported symbols, and a
// program's own definitions come first in symbol lookup, so these take the place of the
// library's: the timer reads no clock and the profile reads zero. Nothing else of the step
// changes. They stand here, with the step, so that every program that steps a world links them.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }

namespace physics2d {
namespace {

Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// Gathers the colliders whose shapes overlap the query shape.
class OverlapGatherer final : public b2QueryCallback {
public:
    OverlapGatherer(const b2Fixture& query, const ContactFilter2D& filter, std::vector<Collider2D*>& results)
        : query_(query), filter_(filter), results_(results) {}

    bool ReportFixture(b2Fixture* fixture) override {
        if (fixture == &query_ || fixture->GetBody() == query_.GetBody()) return true;
        Collider2D* collider = ColliderOf(fixture);
        if (!filter_.useTriggers && fixture->IsSensor()) return true;
        if (filter_.useLayerMask && (filter_.layerMask & (1u << collider->layer())) == 0) return true;
        if (b2TestOverlap(query_.GetShape(), 0, fixture->GetShape(), 0, query_.GetBody()->GetTransform(),
                          fixture->GetBody()->GetTransform())) {
            results_.push_back(collider);
        }
        return true;
    }

private:
    const b2Fixture& query_;
    const ContactFilter2D& filter_;
    std::vector<Collider2D*>& results_;
};

// Every world gets its own number, so a handle of one world is never taken for another's.
uint32_t NextWorldNumber() {
    static std::atomic<uint32_t> next{1};
    uint32_t number = next.fetch_add(1);
    if (number == 0) number = next.fetch_add(1);  // 0 is the default handle's
    return number;
}

}  // namespace

PhysicsWorld::PhysicsWorld(glm::vec2 gravity)
    : self_(this, [](PhysicsWorld*) {}),
      world_(std::make_unique<b2World>(detail::ToB2(gravity))),
      bodies_(NextWorldNumber()),
      colliders_(NextWorldNumber()) {}

PhysicsWorld::~PhysicsWorld() {
    self_.reset();  // weak references see the world gone from here on
    // Our objects hold no Box2D resources of their own; the b2World frees them all.
    pendingMoves_.clear();
    colliders_.Clear();
    bodies_.Clear();
    world_.reset();
}

glm::vec2 PhysicsWorld::gravity() const { return detail::ToGlm(world_->GetGravity()); }

void PhysicsWorld::SetGravity(glm::vec2 gravity) {
    if (!detail::IsFinite(gravity)) {
        engine::Debug::LogError("PhysicsWorld: ignored a non-finite gravity.");
        return;
    }
    world_->SetGravity(detail::ToB2(gravity));
}

void PhysicsWorld::SetIterations(int velocityIterations, int positionIterations) {
    velocityIterations_ = std::max(velocityIterations, 1);
    positionIterations_ = std::max(positionIterations, 1);
}

Rigidbody2D* PhysicsWorld::CreateBody(RigidbodyType2D type, glm::vec2 position, float rotation) {
    if (!detail::IsFinite(position) || !std::isfinite(rotation)) {
        engine::Debug::LogError("PhysicsWorld: a body's non-finite pose was replaced by the origin.");
        position = {0.0f, 0.0f};
        rotation = 0.0f;
    }
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = detail::ToB2(position);
    def.angle = detail::ToRadians(rotation);
    const uint64_t id = nextBodyId_++;
    Rigidbody2D* body = bodies_.Insert(std::unique_ptr<Rigidbody2D>(
        new Rigidbody2D(*this, id, bodies_.NextHandle(), world_->CreateBody(&def))));
    body->SetBodyType(type);
    return body;
}

b2Body* PhysicsWorld::CreateStaticHost(glm::vec2 position, float radians) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = detail::ToB2(position);
    def.angle = radians;
    return world_->CreateBody(&def);
}

template <typename T>
T* PhysicsWorld::CreateCollider(BodyHandle bodyHandle) {
    Rigidbody2D* body = GetBody(bodyHandle);
    if (!bodyHandle.IsNone() && body == nullptr) {
        engine::Debug::LogError("PhysicsWorld: cannot attach a collider to a body that is not alive in this world.");
        return nullptr;
    }
    const uint64_t id = nextColliderId_++;
    T* collider = colliders_.Insert(std::unique_ptr<T>(new T(*this, id, colliders_.NextHandle())));
    if (body != nullptr) {
        collider->body_ = body;
        body->colliders_.push_back(collider);
    } else {
        collider->staticBody_ = CreateStaticHost({0.0f, 0.0f}, 0.0f);
    }
    collider->Rebuild();
    return collider;
}

CircleCollider2D* PhysicsWorld::CreateCircleCollider(BodyHandle body) { return CreateCollider<CircleCollider2D>(body); }

BoxCollider2D* PhysicsWorld::CreateBoxCollider(BodyHandle body) { return CreateCollider<BoxCollider2D>(body); }

bool PhysicsWorld::DestroyBody(BodyHandle handle) {
    Rigidbody2D* body = GetBody(handle);
    if (body == nullptr) {
        engine::Debug::LogError("PhysicsWorld: DestroyBody of a body that is not alive in this world.");
        return false;
    }
    // The colliders stay where they are, as static colliders of their own.
    for (Collider2D* collider : body->colliders_) {
        collider->DestroyFixture();
        collider->staticBody_ = CreateStaticHost(body->position(), body->body_->GetAngle());
        collider->body_ = nullptr;
        collider->Rebuild();
    }
    std::erase(pendingMoves_, body);
    world_->DestroyBody(body->body_);
    body->body_ = nullptr;
    body->colliders_.clear();
    bodies_.Erase(handle);
    return true;
}

bool PhysicsWorld::DestroyCollider(ColliderHandle handle) {
    Collider2D* collider = GetCollider(handle);
    if (collider == nullptr) {
        engine::Debug::LogError("PhysicsWorld: DestroyCollider of a collider that is not alive in this world.");
        return false;
    }
    collider->DestroyFixture();
    if (Rigidbody2D* body = collider->body_) {
        std::erase(body->colliders_, collider);
        body->ApplyMass();
    } else {
        world_->DestroyBody(collider->staticBody_);
    }
    collider->body_ = nullptr;
    collider->staticBody_ = nullptr;
    colliders_.Erase(handle);
    return true;
}

void PhysicsWorld::QueueMove(Rigidbody2D& body) { pendingMoves_.push_back(&body); }

bool PhysicsWorld::Simulate(float step) {
    if (!std::isfinite(step) || step <= 0.0f) {
        engine::Debug::LogError("PhysicsWorld: Simulate needs a positive step, got " + std::to_string(step) + ".");
        return false;
    }
    std::vector<StepMove>& moves = stepMoves_;  // kept between steps: no allocation per step
    moves.clear();
    for (Rigidbody2D* body : pendingMoves_) {
        body->hasPendingMove_ = false;
        b2Body* b = body->body_;
        if (!b->IsEnabled() || b->GetType() == b2_staticBody) continue;
        const b2Vec2 moveVelocity = (1.0f / step) * (detail::ToB2(body->moveTarget_) - b->GetPosition());
        moves.push_back({body, detail::ToGlm(b->GetLinearVelocity()), detail::ToGlm(moveVelocity)});
        b->SetLinearVelocity(moveVelocity);
    }
    pendingMoves_.clear();

    world_->Step(step, velocityIterations_, positionIterations_);

    // The move's velocity lasts one step; what contacts and forces added stays.
    for (const StepMove& move : moves) {
        b2Body* b = move.body->body_;
        if (b->GetType() == b2_kinematicBody) {
            b->SetTransform(detail::ToB2(move.body->moveTarget_), b->GetAngle());
            b->SetLinearVelocity(detail::ToB2(move.ownVelocity));
        } else {
            b->SetLinearVelocity(detail::ToB2(move.ownVelocity) + (b->GetLinearVelocity() - detail::ToB2(move.moveVelocity)));
        }
    }
    moves.clear();
    return true;
}

int PhysicsWorld::OverlapCollider(ColliderHandle handle, const ContactFilter2D& filter,
                                  std::vector<Collider2D*>& results) const {
    results.clear();
    const Collider2D* collider = GetCollider(handle);
    if (collider == nullptr) {
        engine::Debug::LogError("PhysicsWorld: OverlapCollider with a collider that is not alive in this world.");
        return 0;
    }
    if (!collider->isActive()) return 0;
    const b2Fixture& query = *collider->fixture_;
    b2AABB box;
    query.GetShape()->ComputeAABB(&box, query.GetBody()->GetTransform(), 0);
    OverlapGatherer gatherer(query, filter, results);
    world_->QueryAABB(&gatherer, box);
    std::sort(results.begin(), results.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->id() < b->id(); });
    return static_cast<int>(results.size());
}

}  // namespace physics2d
