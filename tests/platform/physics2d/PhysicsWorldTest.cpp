#include "platform/core/Debug.h"
#include "platform/physics2d/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace physics2d {
namespace {

using Colliders = std::vector<Collider2D*>;

class PhysicsWorldTest : public ::testing::Test {
protected:
    CircleCollider2D* StaticCircle(glm::vec2 position, float radius, bool trigger = false) {
        CircleCollider2D* circle = world.CreateCircleCollider();
        circle->SetPosition(position);
        circle->SetRadius(radius);
        circle->SetIsTrigger(trigger);
        return circle;
    }

    Colliders Overlaps(const Collider2D& query, const ContactFilter2D& filter = ContactFilter2D::NoFilter()) {
        Colliders results{nullptr};  // a stale entry that the query must clear
        const int count = world.OverlapCollider(query.handle(), filter, results);
        EXPECT_EQ(count, static_cast<int>(results.size()));
        return results;
    }

    engine::LogCapture log;
    PhysicsWorld world;
};

TEST_F(PhysicsWorldTest, TriggersAreFoundOnlyWhenTheFilterIncludesThem) {
    BoxCollider2D* box = world.CreateBoxCollider();
    box->SetSize({2, 2});
    CircleCollider2D* trigger = StaticCircle({1.2f, 0}, 0.5f, true);
    CircleCollider2D* solid = StaticCircle({-1.2f, 0}, 0.5f);

    EXPECT_EQ(Overlaps(*box), (Colliders{trigger, solid}));
    EXPECT_EQ(Overlaps(*box, ContactFilter2D{}), (Colliders{solid}));
    // The query shape's own trigger flag does not matter.
    EXPECT_EQ(Overlaps(*trigger, ContactFilter2D{}), (Colliders{box}));
}

TEST_F(PhysicsWorldTest, FindsOverlapsOnlyNeverSelfNorSameBody) {
    Rigidbody2D* body = world.CreateBody(RigidbodyType2D::Dynamic, {0, 0});
    CircleCollider2D* push = world.CreateCircleCollider(body->handle());
    CircleCollider2D* hit = world.CreateCircleCollider(body->handle());
    CircleCollider2D* near = StaticCircle({0.9f, 0}, 0.5f);
    StaticCircle({0.45f, 0.45f}, 0.05f);  // inside push's AABB but not its circle
    StaticCircle({3, 0}, 0.5f);

    EXPECT_EQ(Overlaps(*push), (Colliders{near}));
    EXPECT_EQ(Overlaps(*hit), (Colliders{near}));
    EXPECT_EQ(Overlaps(*near), (Colliders{push, hit}));
}

TEST_F(PhysicsWorldTest, ResultsFollowCreationOrderNotPlace) {
    CircleCollider2D* first = StaticCircle({3, 0}, 0.5f);
    CircleCollider2D* second = StaticCircle({-3, 0}, 0.5f);
    CircleCollider2D* third = StaticCircle({0, 3}, 0.5f);
    CircleCollider2D* query = StaticCircle({0, 0}, 4.0f, true);
    EXPECT_EQ(Overlaps(*query), (Colliders{first, second, third}));
}

TEST_F(PhysicsWorldTest, DisabledCollidersAndUnsimulatedBodiesAreNeverFound) {
    CircleCollider2D* query = StaticCircle({0, 0}, 1.0f, true);
    CircleCollider2D* other = StaticCircle({0.5f, 0}, 0.5f);
    Rigidbody2D* body = world.CreateBody(RigidbodyType2D::Dynamic, {-0.5f, 0});
    CircleCollider2D* onBody = world.CreateCircleCollider(body->handle());

    other->SetEnabled(false);
    body->SetSimulated(false);
    EXPECT_TRUE(Overlaps(*query).empty());
    world.Simulate(0.1f);
    EXPECT_TRUE(Overlaps(*query).empty());

    other->SetEnabled(true);
    body->SetSimulated(true);
    EXPECT_EQ(Overlaps(*query), (Colliders{other, onBody}));

    query->SetEnabled(false);  // an inactive query shape finds nothing
    EXPECT_TRUE(Overlaps(*query).empty());
}

TEST_F(PhysicsWorldTest, ShapeAndPoseChangesCountInTheNextQuery) {
    CircleCollider2D* query = StaticCircle({0, 0}, 0.5f, true);
    CircleCollider2D* far = StaticCircle({3, 0}, 0.5f);
    EXPECT_TRUE(Overlaps(*query).empty());

    query->SetRadius(2.6f);
    EXPECT_EQ(Overlaps(*query), (Colliders{far}));
    query->SetRadius(0.0f);  // clamped, still a valid shape
    EXPECT_FLOAT_EQ(query->radius(), CircleCollider2D::kMinRadius);
    EXPECT_TRUE(Overlaps(*query).empty());

    query->SetPosition({3, 0});
    EXPECT_EQ(Overlaps(*query), (Colliders{far}));
    far->SetOffset({0, 2});
    EXPECT_TRUE(Overlaps(*query).empty());
}

TEST_F(PhysicsWorldTest, RotatedBoxAndRotatedOffset) {
    // A 4 x 1 box turned 90 degrees stands along y.
    BoxCollider2D* box = world.CreateBoxCollider();
    box->SetSize({4, 1});
    box->SetRotation(90.0f);
    CircleCollider2D* alongY = StaticCircle({0, 1.8f}, 0.1f);
    StaticCircle({1.8f, 0}, 0.1f);
    EXPECT_EQ(Overlaps(*box), (Colliders{alongY}));

    // An offset turns with its collider.
    box->SetOffset({5, 0});
    EXPECT_NEAR(box->worldCenter().x, 0.0f, 1e-4f);
    EXPECT_NEAR(box->worldCenter().y, 5.0f, 1e-4f);
}

TEST_F(PhysicsWorldTest, LayerMaskFiltersResults) {
    CircleCollider2D* query = StaticCircle({0, 0}, 1.0f, true);
    CircleCollider2D* onDefault = StaticCircle({0.5f, 0}, 0.5f);
    CircleCollider2D* onNine = StaticCircle({-0.5f, 0}, 0.5f);
    ASSERT_TRUE(onNine->SetLayer(9));
    EXPECT_FALSE(onNine->SetLayer(32));
    EXPECT_FALSE(onNine->SetLayer(-1));
    EXPECT_EQ(onNine->layer(), 9);

    ContactFilter2D filter = ContactFilter2D::NoFilter();
    filter.SetLayerMask(1u << 9);
    EXPECT_EQ(Overlaps(*query, filter), (Colliders{onNine}));
    filter.SetLayerMask(1u << 0);
    EXPECT_EQ(Overlaps(*query, filter), (Colliders{onDefault}));
}

TEST_F(PhysicsWorldTest, DestroyedCollidersAreGoneForGood) {
    CircleCollider2D* query = StaticCircle({0, 0}, 1.0f, true);
    Rigidbody2D* body = world.CreateBody(RigidbodyType2D::Dynamic, {0.5f, 0});
    const ColliderHandle onBody = world.CreateCircleCollider(body->handle())->handle();
    const ColliderHandle standalone = StaticCircle({-0.5f, 0}, 0.5f)->handle();
    const uint64_t onBodyId = world.GetCollider(onBody)->id();

    EXPECT_TRUE(world.DestroyCollider(onBody));
    EXPECT_TRUE(world.DestroyCollider(standalone));
    EXPECT_TRUE(body->colliders().empty());
    EXPECT_EQ(world.GetCollider(onBody), nullptr);
    EXPECT_TRUE(Overlaps(*query).empty());
    world.Simulate(0.1f);
    EXPECT_TRUE(Overlaps(*query).empty());

    EXPECT_FALSE(world.DestroyCollider(onBody));  // stale handle: refused
    EXPECT_FALSE(world.DestroyCollider(ColliderHandle{}));
    EXPECT_EQ(log.Count(engine::LogType::Error), 2u);
    EXPECT_EQ(world.colliderCount(), 1u);
    EXPECT_EQ(world.CreateCircleCollider()->id(), onBodyId + 2);  // ids are never reused
}

TEST_F(PhysicsWorldTest, DestroyedBodyLeavesItsCollidersStaticInPlace) {
    CircleCollider2D* query = StaticCircle({0, 0}, 1.0f, true);
    Rigidbody2D* body = world.CreateBody(RigidbodyType2D::Dynamic, {5, 0});
    const BodyHandle handle = body->handle();
    CircleCollider2D* onBody = world.CreateCircleCollider(handle);
    body->SetPosition({1.2f, 0});
    body->MovePosition({9, 9});

    ASSERT_TRUE(world.DestroyBody(handle));
    EXPECT_EQ(world.GetBody(handle), nullptr);
    EXPECT_EQ(onBody->attachedRigidbody(), nullptr);
    EXPECT_EQ(Overlaps(*query), (Colliders{onBody}));
    world.Simulate(0.1f);  // the dropped move is not applied to anything
    EXPECT_NEAR(onBody->position().x, 1.2f, 1e-4f);

    EXPECT_FALSE(world.DestroyBody(handle));
    EXPECT_EQ(world.CreateCircleCollider(handle), nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Error), 2u);
}

TEST_F(PhysicsWorldTest, HandlesOfAnotherWorldAreRefused) {
    PhysicsWorld other;
    const ColliderHandle foreign = other.CreateCircleCollider()->handle();
    StaticCircle({0, 0}, 1.0f);  // the same slot in this world
    world.CreateBody();
    Colliders results;
    EXPECT_EQ(world.GetCollider(foreign), nullptr);
    EXPECT_EQ(world.OverlapCollider(foreign, ContactFilter2D::NoFilter(), results), 0);
    EXPECT_FALSE(world.DestroyCollider(foreign));
    EXPECT_EQ(world.CreateCircleCollider(other.CreateBody()->handle()), nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Error), 3u);
    EXPECT_EQ(world.colliderCount(), 1u);
}

TEST_F(PhysicsWorldTest, BodiesPushEachOtherApart) {
    Rigidbody2D* a = world.CreateBody(RigidbodyType2D::Dynamic, {0, 0});
    Rigidbody2D* b = world.CreateBody(RigidbodyType2D::Dynamic, {0.6f, 0});
    world.CreateCircleCollider(a->handle());
    world.CreateCircleCollider(b->handle());
    for (int i = 0; i < 20; ++i) world.Simulate(0.05f);
    EXPECT_LT(a->position().x, 0.0f);
    EXPECT_GT(b->position().x, 0.6f);
}

TEST_F(PhysicsWorldTest, TriggersDoNotPushUntilTheyStopBeingTriggers) {
    Rigidbody2D* a = world.CreateBody(RigidbodyType2D::Dynamic, {0, 0});
    Rigidbody2D* b = world.CreateBody(RigidbodyType2D::Dynamic, {0.6f, 0});
    CircleCollider2D* trigger = world.CreateCircleCollider(a->handle());
    trigger->SetIsTrigger(true);
    world.CreateCircleCollider(b->handle());
    for (int i = 0; i < 5; ++i) world.Simulate(0.05f);
    EXPECT_FLOAT_EQ(a->position().x, 0.0f);
    EXPECT_FLOAT_EQ(b->position().x, 0.6f);

    trigger->SetIsTrigger(false);
    for (int i = 0; i < 5; ++i) world.Simulate(0.05f);
    EXPECT_LT(a->position().x, 0.0f);
    EXPECT_GT(b->position().x, 0.6f);
}

TEST_F(PhysicsWorldTest, GrowingColliderPushesBodiesThatFellAsleep) {
    Rigidbody2D* a = world.CreateBody(RigidbodyType2D::Dynamic, {0, 0});
    Rigidbody2D* b = world.CreateBody(RigidbodyType2D::Dynamic, {2, 0});
    CircleCollider2D* grower = world.CreateCircleCollider(a->handle());
    world.CreateCircleCollider(b->handle());
    for (int i = 0; i < 40; ++i) world.Simulate(0.05f);  // long enough for Box2D to sleep

    grower->SetRadius(1.8f);
    for (int i = 0; i < 5; ++i) world.Simulate(0.05f);
    EXPECT_GT(b->position().x, 2.0f);
}

}  // namespace
}  // namespace physics2d

namespace physics2d {
namespace {

// Destroyed objects are freed and their slots reused, yet a stale handle never reaches the
// slot's new object.
TEST_F(PhysicsWorldTest, StaleHandlesAreRefusedWhenSlotsAreReused) {
    for (int round = 0; round < 8; ++round) {
        const BodyHandle old = world.CreateBody()->handle();
        const ColliderHandle oldCircle = world.CreateCircleCollider(old)->handle();
        ASSERT_TRUE(world.DestroyCollider(oldCircle));
        ASSERT_TRUE(world.DestroyBody(old));
        Rigidbody2D* fresh = world.CreateBody();
        CircleCollider2D* freshCircle = world.CreateCircleCollider(fresh->handle());
        EXPECT_EQ(fresh->handle().index, old.index) << "the freed slot is reused";
        EXPECT_EQ(freshCircle->handle().index, oldCircle.index);

        EXPECT_EQ(world.GetBody(old), nullptr);
        EXPECT_EQ(world.GetCollider(oldCircle), nullptr);
        EXPECT_FALSE(world.DestroyCollider(oldCircle));
        EXPECT_FALSE(world.DestroyBody(old));
        EXPECT_EQ(world.CreateCircleCollider(old), nullptr);
        EXPECT_EQ(world.GetBody(fresh->handle()), fresh);
        EXPECT_EQ(world.GetCollider<CircleCollider2D>(freshCircle->handle()), freshCircle);
        EXPECT_EQ(world.GetCollider<BoxCollider2D>(freshCircle->handle()), nullptr);
        ASSERT_TRUE(world.DestroyBody(fresh->handle()));
        ASSERT_TRUE(world.DestroyCollider(freshCircle->handle()));
    }
    EXPECT_EQ(world.bodyCount(), 0u);
    EXPECT_EQ(world.colliderCount(), 0u);
}

}  // namespace
}  // namespace physics2d
