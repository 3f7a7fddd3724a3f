/*
 * Checks that fighter categories are told apart by their C++ class and that the type registry
 * knows the same inheritance. The first test reduces a marker to four yes-or-no answers and
 * compares them with a table. The second looks a class up by its full name, asks for its bases and
 * creates an object through its factory.
 */
#include <gtest/gtest.h>

#include "battle/view/fighters/Category.h"
#include "battle/view/BattleViewTypes.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule {
namespace {

struct Kinds {
    bool hero, troop, worldBoss, elf;
    // The defaulted comparison covers the four flags, so a single EXPECT_EQ checks a whole row.
    bool operator==(const Kinds&) const = default;
};

// The four independent class tests the fighter factory makes.
Kinds KindsOf(const Category* marker) {
    // A dynamic_cast of a null pointer gives null, so a null marker answers false four times.
    // WorldBoss and Elf derive from Hero and therefore answer true to two questions, which matters
    // to code that tests for Hero first.
    return {dynamic_cast<const Category::Hero*>(marker) != nullptr, dynamic_cast<const Category::Troop*>(marker) != nullptr,
            dynamic_cast<const Category::WorldBoss*>(marker) != nullptr, dynamic_cast<const Category::Elf*>(marker) != nullptr};
}

TEST(CategoryTest, MarkersAreToldApartByClass) {
    // A separate object, not the shared Instance, shows that the class decides and not the
    // address.
    const Category::WorldBoss freshBoss;
    const struct {
        const Category* marker;
        Kinds expected;
    } cases[] = {
        {&Category::Character::Instance, {false, false, false, false}},
        {&Category::Hero::Instance, {true, false, false, false}},
        {&Category::Troop::Instance, {false, true, false, false}},
        {&Category::WorldBoss::Instance, {true, false, true, false}},
        {&Category::Elf::Instance, {true, false, false, true}},
        {&freshBoss, {true, false, true, false}},
        {nullptr, {false, false, false, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(KindsOf(c.marker), c.expected);
}

TEST(CategoryTest, RegisteredByFullNameWithTheirBases) {
    // The lookups below depend on this registration.
    RegisterBattleViewTypes();
    auto& registry = engine::TypeRegistry::BuiltIn();
    const engine::TypeInfo* boss = registry.Find("Project.BattleModule.Category+WorldBoss");
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(registry.IsSubclassOf(*boss, "Project.BattleModule.Category+Hero"));
    EXPECT_TRUE(registry.IsSubclassOf(*boss, "Project.BattleModule.Category"));
    EXPECT_FALSE(registry.IsSubclassOf(*boss, "Project.BattleModule.Category+Troop"));
    ASSERT_NE(boss->factory, nullptr);
    const engine::ObjectRef made = boss->factory();
    EXPECT_EQ(made.type, std::type_index(typeid(Category::WorldBoss)));
}

}  // namespace
}  // namespace Project::BattleModule
