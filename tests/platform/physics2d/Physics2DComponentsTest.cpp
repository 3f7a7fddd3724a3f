#include "platform/physics2d/Physics2DComponents.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics2d/PhysicsWorld.h"

namespace physics2d {
namespace {

class Physics2DComponentsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::Reset(); }
    void TearDown() override { engine::Application::Reset(); }

    // A body object with a circle on a child, attached to the world.
    Rigidbody2DComponent* MakeBody(glm::vec2 at, bool active = true) {
        auto* go = engine::GameObject::Create("body");
        go->SetActive(active);
        go->transform()->SetPosition({at.x, at.y, 5.0f});
        auto* body = go->AddComponent<Rigidbody2DComponent>();
        auto* hit = engine::GameObject::Create("hit", go->transform());
        hit->AddComponent<CircleCollider2DComponent>()->radius = 1.0f;
        body->Attach(world);
        return body;
    }

    int Found(const Collider2D& query) {
        std::vector<Collider2D*> results;
        return world.OverlapCollider(query.handle(), ContactFilter2D::NoFilter(), results);
    }

    engine::LogCapture log;
    PhysicsWorld world;
};

TEST_F(Physics2DComponentsTest, ActivationReachesBodyAndColliders) {
    Rigidbody2DComponent* body = MakeBody({0.0f, 0.0f});
    CircleCollider2D* probe = world.CreateCircleCollider();
    probe->SetRadius(0.5f);
    auto* circle = body->gameObject()->GetComponentInChildren<CircleCollider2DComponent>(true);
    ASSERT_NE(body->body(), nullptr);
    ASSERT_NE(circle->collider(), nullptr);
    EXPECT_EQ(circle->collider()->attachedRigidbody(), body->body());
    EXPECT_EQ(Found(*probe), 1);

    body->gameObject()->SetActive(false);
    EXPECT_FALSE(body->body()->simulated());
    EXPECT_EQ(Found(*probe), 0);
    body->gameObject()->SetActive(true);
    EXPECT_TRUE(body->body()->simulated());
    EXPECT_EQ(Found(*probe), 1);

    circle->gameObject()->SetActive(false);
    EXPECT_EQ(Found(*probe), 0);
    circle->gameObject()->SetActive(true);
    body->PlaceAt({10.0f, 0.0f});
    EXPECT_EQ(Found(*probe), 0);
    EXPECT_FLOAT_EQ(body->transform()->position().z, 5.0f);
}

// Destroying the objects removes their physics objects, whether or not they were ever active.
TEST_F(Physics2DComponentsTest, DestroyedComponentsLeaveNothingInTheWorld) {
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "never active");
        Rigidbody2DComponent* body = MakeBody({0.0f, 0.0f}, active);
        const BodyHandle handle = body->body()->handle();
        engine::Ref<engine::GameObject> go(body->gameObject());
        engine::Object::Destroy(go.get());
        engine::Application::RunFrame(0.02f);
        EXPECT_FALSE(go);
        EXPECT_EQ(world.GetBody(handle), nullptr);
        EXPECT_EQ(world.bodyCount(), 0u);
        EXPECT_EQ(world.colliderCount(), 0u);
    }
}

}  // namespace
}  // namespace physics2d

namespace physics2d {
namespace {

// A world that ends before the components attached to it leaves them without physics objects;
// they go quietly afterwards.
TEST(Physics2DComponentsWorldTest, ComponentsOutlivingTheirWorldHoldNothing) {
    engine::Application::Reset();
    engine::LogCapture log;
    auto world = std::make_unique<PhysicsWorld>();
    auto* go = engine::GameObject::Create("body");
    auto* body = go->AddComponent<Rigidbody2DComponent>();
    auto* circle = go->AddComponent<CircleCollider2DComponent>();
    body->Attach(*world);
    ASSERT_NE(body->body(), nullptr);
    ASSERT_NE(circle->collider(), nullptr);

    world.reset();
    EXPECT_EQ(body->body(), nullptr);
    EXPECT_EQ(circle->collider(), nullptr);
    body->MovePosition({1.0f, 1.0f});
    go->SetActive(false);
    engine::Object::DestroyImmediate(go);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
    engine::Application::Reset();
}

}  // namespace
}  // namespace physics2d
