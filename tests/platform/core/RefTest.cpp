#include <gtest/gtest.h>

#include <map>
#include <unordered_set>

#include "CoreTestSupport.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

using namespace engine;

class RefTest : public coretest::EngineTest {};

TEST_F(RefTest, BecomesNullWhenDestroyedAndThrowsOnAccess) {
    auto* go = GameObject::Create("a");
    Ref<GameObject> ref(go);
    Ref<GameObject> empty;
    EXPECT_TRUE(ref);
    EXPECT_FALSE(empty);
    EXPECT_EQ(ref->name(), "a");
    Object::DestroyImmediate(go);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_THROW((void)ref->name(), MissingReferenceError);
    EXPECT_THROW((void)empty->name(), MissingReferenceError);
}

TEST_F(RefTest, IdentityKeysMapsAcrossBaseAndDerived) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    Ref<Object> asObject(a);
    Ref<GameObject> asGameObject(a);
    EXPECT_TRUE(asObject == asGameObject);
    EXPECT_FALSE(Ref<GameObject>(b) == asGameObject);

    std::unordered_set<Ref<Object>> set{asObject, Ref<Object>(b), Ref<Object>(a)};
    EXPECT_EQ(set.size(), 2u);
    std::map<Ref<GameObject>, int> ordered{{Ref<GameObject>(a), 1}, {Ref<GameObject>(b), 2}};
    EXPECT_EQ(ordered.at(asGameObject), 1);

    EXPECT_EQ(asObject.Cast<GameObject>().get(), a);
    EXPECT_FALSE(asObject.Cast<Transform>());
    Ref<Object> fromDerived = Ref<Transform>(a->transform());
    EXPECT_TRUE(fromDerived.Cast<Component>());
    EXPECT_NE(a->GetInstanceID(), b->GetInstanceID());
}

TEST_F(RefTest, EngineObjectsTravelInValues) {
    auto* go = GameObject::Create("a");
    Value v = ObjectToValue(go);
    ASSERT_TRUE(v.IsObject());
    EXPECT_EQ(ObjectFromValue(v), go);
    EXPECT_EQ(ObjectFromValue(Value(3)), nullptr);
    EXPECT_TRUE(ObjectToValue(nullptr).IsAbsent());
    Object::DestroyImmediate(go);
    EXPECT_EQ(ObjectFromValue(v), nullptr);
}
