// A test program that registers no types at its start: trees and tree assets find the built-in
// registry empty and leave it so, since only a program's own start registers types.
#include <gtest/gtest.h>

#include <string>

#include "platform/behavior/BehaviorTree.h"
#include "platform/behavior/BehaviorTreeAsset.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace {

engine::TypeRegistry& BuiltIn() { return engine::TypeRegistry::BuiltIn(); }

TEST(EmptyRegistryTest, ATreeRegistersNoType) {
    ASSERT_TRUE(BuiltIn().Types().empty());
    {
        bt::BehaviorTree tree;
        EXPECT_TRUE(BuiltIn().Types().empty());
    }
    engine::GameObject* agent = engine::GameObject::Create("Agent");
    ASSERT_NE(agent->AddComponent<bt::BehaviorTree>(), nullptr);
    EXPECT_TRUE(BuiltIn().Types().empty());
    EXPECT_EQ(BuiltIn().Find("bt.BehaviorTree"), nullptr);
    engine::Object::DestroyImmediate(agent);
}

TEST(EmptyRegistryTest, AnAssetNamingAnUnregisteredTaskIsRefusedAndRegistersNothing) {
    ASSERT_TRUE(BuiltIn().Types().empty());
    try {
        (void)bt::BehaviorTreeAsset::FromJson(R"({"name": "idle", "root": {"type": "bt.Sequence"}})");
        FAIL() << "an asset naming an unregistered task loaded";
    } catch (const engine::FormatError& error) {
        EXPECT_NE(std::string(error.what()).find("bt.Sequence"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(BuiltIn().Types().empty());
    EXPECT_EQ(BuiltIn().Find("bt.Sequence"), nullptr);
}

TEST(EmptyRegistryTest, TheRuntimeTypesAreThereOnceTheProgramRegistersThem) {
    bt::RegisterBuiltInTypes();
    const std::size_t registered = BuiltIn().Types().size();
    EXPECT_NE(BuiltIn().Find("bt.Sequence"), nullptr);
    EXPECT_NE(BuiltIn().Find("bt.BehaviorTree"), nullptr);
    EXPECT_NO_THROW((void)bt::BehaviorTreeAsset::FromJson(R"({"name": "idle", "root": {"type": "bt.Sequence"}})"));
    bt::RegisterBuiltInTypes();
    EXPECT_EQ(BuiltIn().Types().size(), registered);
}

}  // namespace
