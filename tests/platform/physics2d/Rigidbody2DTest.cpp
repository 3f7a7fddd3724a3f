#include "platform/core/Debug.h"
#include "platform/physics2d/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace physics2d {
namespace {

constexpr float kTolerance = 1e-4f;

void ExpectNear(glm::vec2 actual, glm::vec2 expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

class Rigidbody2DTest : public ::testing::Test {
protected:
    Rigidbody2D* CircleBody(RigidbodyType2D type, glm::vec2 position, float radius = 0.5f) {
        Rigidbody2D* body = world.CreateBody(type, position);
        world.CreateCircleCollider(body->handle())->SetRadius(radius);
        return body;
    }

    engine::LogCapture log;
    PhysicsWorld world;
};

TEST_F(Rigidbody2DTest, StepsOnlyWhenSimulatedByHand) {
    Rigidbody2D* dynamic = CircleBody(RigidbodyType2D::Dynamic, {0, 0});
    Rigidbody2D* kinematic = CircleBody(RigidbodyType2D::Kinematic, {10, 0});
    Rigidbody2D* fixed = CircleBody(RigidbodyType2D::Static, {20, 0});
    for (Rigidbody2D* body : {dynamic, kinematic, fixed}) body->SetVelocity({1, 2});

    ExpectNear(dynamic->position(), {0, 0});  // no automatic stepping, no gravity
    ASSERT_TRUE(world.Simulate(0.5f));
    ASSERT_TRUE(world.Simulate(0.5f));

    ExpectNear(dynamic->position(), {1, 2});
    ExpectNear(kinematic->position(), {11, 2});
    ExpectNear(fixed->position(), {20, 0});
    ExpectNear(fixed->velocity(), {0, 0});
}

TEST_F(Rigidbody2DTest, SimulateRefusesBadSteps) {
    Rigidbody2D* body = CircleBody(RigidbodyType2D::Dynamic, {0, 0});
    body->SetVelocity({1, 0});
    for (float step : {0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(world.Simulate(step)) << step;
    }
    ExpectNear(body->position(), {0, 0});
    EXPECT_EQ(log.Count(engine::LogType::Error), 4u);
}

struct MoveCase {
    RigidbodyType2D type;
    glm::vec2 expected;
};

class MovePositionTest : public Rigidbody2DTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovePositionTest, LandsOnTargetAfterOneStepAndKeepsOwnVelocity) {
    Rigidbody2D* body = CircleBody(GetParam().type, {0, 0});
    body->SetVelocity({0, 1});
    body->MovePosition({1.5f, -0.5f});
    EXPECT_TRUE(body->hasPendingMove());
    ExpectNear(body->position(), {0, 0});  // nothing before the step

    world.Simulate(0.1f);

    EXPECT_FALSE(body->hasPendingMove());
    ExpectNear(body->position(), GetParam().expected);
    if (GetParam().type != RigidbodyType2D::Static) {
        ExpectNear(body->velocity(), {0, 1});
        world.Simulate(0.1f);  // the move lasts one step only
        ExpectNear(body->position(), GetParam().expected + glm::vec2(0, 0.1f));
    }
}

INSTANTIATE_TEST_SUITE_P(BodyTypes, MovePositionTest,
                         ::testing::Values(MoveCase{RigidbodyType2D::Dynamic, {1.5f, -0.5f}},
                                           MoveCase{RigidbodyType2D::Kinematic, {1.5f, -0.5f}},
                                           MoveCase{RigidbodyType2D::Static, {0, 0}}),
                         [](const ::testing::TestParamInfo<MoveCase>& info) {
                             return "Type" + std::to_string(static_cast<int>(info.param.type));
                         });

TEST_F(Rigidbody2DTest, KinematicMovePushesDynamicBodyAndLandsExactlyEvenWhenFar) {
    Rigidbody2D* pusher = CircleBody(RigidbodyType2D::Kinematic, {0, 0});
    Rigidbody2D* pushed = CircleBody(RigidbodyType2D::Dynamic, {1.2f, 0});
    pusher->MovePosition({0.6f, 0});
    world.Simulate(0.05f);
    ExpectNear(pusher->position(), {0.6f, 0});
    world.Simulate(0.05f);
    EXPECT_GT(pushed->position().x, 1.2f);
    EXPECT_GT(pushed->velocity().x, 0.0f);

    pusher->MovePosition({50, 0});  // beyond Box2D's per-step translation cap
    world.Simulate(0.05f);
    ExpectNear(pusher->position(), {50, 0});
}

TEST_F(Rigidbody2DTest, LaterMoveReplacesEarlierAndDisabledBodyDropsIt) {
    Rigidbody2D* body = CircleBody(RigidbodyType2D::Kinematic, {0, 0});
    body->MovePosition({1, 0});
    body->MovePosition({0, 1});
    world.Simulate(0.1f);
    ExpectNear(body->position(), {0, 1});

    body->SetSimulated(false);
    body->MovePosition({5, 5});
    world.Simulate(0.1f);
    body->SetSimulated(true);
    world.Simulate(0.1f);
    ExpectNear(body->position(), {0, 1});
}

TEST_F(Rigidbody2DTest, AddForceAcceleratesForOneStepByExplicitMass) {
    // Two very different shapes with one mass accelerate alike: mass is not from area.
    Rigidbody2D* small = CircleBody(RigidbodyType2D::Dynamic, {0, 0}, 0.1f);
    Rigidbody2D* large = CircleBody(RigidbodyType2D::Dynamic, {0, 20}, 3.0f);
    for (Rigidbody2D* body : {small, large}) {
        body->SetMass(2.0f);
        body->AddForce({4, -2});
    }
    world.Simulate(0.1f);
    for (Rigidbody2D* body : {small, large}) ExpectNear(body->velocity(), {0.2f, -0.1f});

    world.Simulate(0.1f);  // forces are cleared after the step
    ExpectNear(small->velocity(), {0.2f, -0.1f});

    world.CreateCircleCollider(small->handle())->SetRadius(5.0f);  // a new collider keeps the mass
    EXPECT_FLOAT_EQ(small->mass(), 2.0f);
    small->AddForce({2, 0});
    world.Simulate(0.1f);
    ExpectNear(small->velocity(), {0.3f, -0.1f});
}

TEST_F(Rigidbody2DTest, ForceDuringMoveStaysAfterTheMove) {
    Rigidbody2D* body = CircleBody(RigidbodyType2D::Dynamic, {0, 0});
    body->SetMass(1.0f);
    body->AddForce({10, 0});
    body->MovePosition({0, 1});
    world.Simulate(0.1f);
    ExpectNear(body->velocity(), {1, 0});  // the speed a caller compares with a threshold
}

TEST_F(Rigidbody2DTest, ForceOnlyMovesDynamicBodies) {
    Rigidbody2D* kinematic = CircleBody(RigidbodyType2D::Kinematic, {0, 0});
    kinematic->AddForce({100, 0});
    world.Simulate(0.1f);
    ExpectNear(kinematic->velocity(), {0, 0});

    kinematic->SetBodyType(RigidbodyType2D::Dynamic);  // the mass set before still holds
    kinematic->SetMass(4.0f);
    kinematic->SetBodyType(RigidbodyType2D::Kinematic);
    kinematic->SetBodyType(RigidbodyType2D::Dynamic);
    kinematic->AddForce({4, 0});
    world.Simulate(0.5f);
    ExpectNear(kinematic->velocity(), {0.5f, 0});
}

TEST_F(Rigidbody2DTest, BadInputIsRefusedAndChangesNothing) {
    Rigidbody2D* body = CircleBody(RigidbodyType2D::Kinematic, {1, 1});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    body->SetPosition({nan, 0});
    body->SetVelocity({0, nan});
    body->AddForce({nan, nan});
    body->MovePosition({std::numeric_limits<float>::infinity(), 0});
    body->SetMass(nan);
    body->SetBodyType(static_cast<RigidbodyType2D>(7));
    EXPECT_EQ(log.Count(engine::LogType::Error), 6u);
    EXPECT_FALSE(body->hasPendingMove());
    world.Simulate(0.1f);
    ExpectNear(body->position(), {1, 1});
    EXPECT_EQ(body->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_FLOAT_EQ(body->mass(), 1.0f);

    body->SetMass(0.0f);
    EXPECT_FLOAT_EQ(body->mass(), 0.0001f);
}

TEST_F(Rigidbody2DTest, TeleportKeepsVelocityAndRotationIsDegrees) {
    Rigidbody2D* body = CircleBody(RigidbodyType2D::Dynamic, {0, 0});
    body->SetVelocity({1, 0});
    body->SetPosition({5, 5});
    ExpectNear(body->position(), {5, 5});
    ExpectNear(body->velocity(), {1, 0});
    body->SetRotation(90.0f);
    EXPECT_NEAR(body->rotation(), 90.0f, kTolerance);
}

TEST_F(Rigidbody2DTest, EngineNumberingOfBodyTypes) {
    EXPECT_EQ(static_cast<int>(RigidbodyType2D::Dynamic), 0);
    EXPECT_EQ(static_cast<int>(RigidbodyType2D::Kinematic), 1);
    EXPECT_EQ(static_cast<int>(RigidbodyType2D::Static), 2);
    EXPECT_EQ(world.CreateBody()->bodyType(), RigidbodyType2D::Dynamic);
}

}  // namespace
}  // namespace physics2d
