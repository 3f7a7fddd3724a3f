#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "foundation/scene/PoolManager.h"
#include "foundation/scene/StringHash.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"

namespace Project {
namespace {

class PoolManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        origin = engine::ObjectTemplate::FromJson(R"({"name": "Bullet", "transform": {"position": [1, 2, 3]}})");
        pools = PoolManager::Instance();
        parentA = engine::GameObject::Create("A")->transform();
        parentB = engine::GameObject::Create("B")->transform();
        parentB->SetPosition({10, 0, 0});
    }
    void TearDown() override { engine::Application::Reset(); }

    std::shared_ptr<engine::ObjectTemplate> origin;
    PoolManager* pools = nullptr;
    engine::Transform* parentA = nullptr;
    engine::Transform* parentB = nullptr;
};

TEST_F(PoolManagerTest, PushOfANeverPoppedKeyIsIgnored) {
    auto* go = engine::GameObject::Create("loose");
    pools->Push("k", go);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_TRUE(pools->GetList("k", true)->empty());
}

TEST_F(PoolManagerTest, PopReusesThePushedObjectInactiveAtItsWorldPosition) {
    engine::GameObject* a = pools->Pop("k", origin.get(), parentA);
    EXPECT_EQ(a->transform()->localPosition(), glm::vec3(1, 2, 3));
    const glm::vec3 world = a->transform()->position();
    pools->Push("k", a);
    EXPECT_FALSE(a->activeSelf());

    EXPECT_EQ(pools->Pop("k", origin.get(), parentB), a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform()->parent(), parentB);
    EXPECT_EQ(a->transform()->position(), world);
}

TEST_F(PoolManagerTest, DestroyedIdleObjectIsDroppedForANewCopy) {
    engine::GameObject* a = pools->Pop("k", origin.get(), parentA);
    engine::GameObject* b = pools->Pop("k", origin.get(), parentA);
    pools->Push("k", a);
    pools->Push("k", b);
    engine::Object::DestroyImmediate(b);
    engine::GameObject* c = pools->Pop("k", origin.get(), parentA);
    EXPECT_NE(c, a);
    EXPECT_EQ(*pools->GetList("k", true), (PoolManager::ObjectList{a}));
}

TEST_F(PoolManagerTest, HandedOutListIsLiveAndIdleListASnapshot) {
    auto live = pools->GetList("k", false);
    EXPECT_TRUE(live->empty());  // no entry yet: a new list
    engine::GameObject* a = pools->Pop("k", origin.get(), parentA);
    live = pools->GetList("k", false);
    engine::GameObject* b = pools->Pop("k", origin.get(), parentA);
    EXPECT_EQ(*live, (PoolManager::ObjectList{a, b}));

    pools->Push("k", a);
    pools->Push("k", b);
    auto idle = pools->GetList("k", true);
    EXPECT_EQ(*idle, (PoolManager::ObjectList{b, a}));  // top first
    (void)pools->Pop("k", origin.get(), parentA);
    EXPECT_EQ(idle->size(), 2u);
}

TEST_F(PoolManagerTest, PushedThenRecycledObjectIsIdleOnceAndHandedOutOnce) {
    engine::GameObject* a = pools->Pop("k", origin.get(), parentA);
    engine::GameObject* b = pools->Pop("k", origin.get(), parentA);
    pools->Push("k", a);
    pools->Push("k", a);
    pools->RecycleList("k");
    EXPECT_EQ(*pools->GetList("k", true), (PoolManager::ObjectList{b, a}));
    EXPECT_TRUE(pools->GetList("k", false)->empty());

    engine::GameObject* first = pools->Pop("k", origin.get(), parentA);
    engine::GameObject* second = pools->Pop("k", origin.get(), parentA);
    engine::GameObject* third = pools->Pop("k", origin.get(), parentA);
    EXPECT_EQ(first, b);
    EXPECT_EQ(second, a);
    EXPECT_NE(third, a);
    EXPECT_NE(third, b);
}

TEST_F(PoolManagerTest, ClearAllDestroysIdleAndHandedOutObjects) {
    engine::GameObject* a = pools->Pop("k", origin.get(), parentA);
    engine::GameObject* b = pools->Pop("j", origin.get(), parentA);
    pools->Push("k", a);
    engine::GameObject* c = pools->Pop("j", origin.get(), parentA);
    engine::Ref<engine::GameObject> refs[] = {a, b, c};
    pools->ClearAll();
    engine::Application::RunFrame(0.0f);
    for (const auto& r : refs) EXPECT_FALSE(r.IsAlive());
    for (const char* key : {"k", "j"}) {
        EXPECT_TRUE(pools->GetList(key, true)->empty());
        EXPECT_TRUE(pools->GetList(key, false)->empty());
    }
}

TEST_F(PoolManagerTest, InitialzieForgetsWithoutTouchingObjects) {
    engine::GameObject* a = pools->Pop("k", origin.get(), parentA);
    pools->Initialzie();
    EXPECT_TRUE(pools->GetList("k", false)->empty());
    pools->Push("k", a);  // the key is unknown again
    EXPECT_TRUE(a->activeSelf());
}

TEST(StringHashTest, KnownValuesAndDistinctIds) {
    EXPECT_EQ(StringHash::Of(""), static_cast<int32_t>(2166136261u));
    EXPECT_EQ(StringHash::Of("a"), static_cast<int32_t>(0xe40c292cu));
    EXPECT_NE(StringHash::Of("1001"), StringHash::Of("1001_1"));
}

}  // namespace
}  // namespace Project
