#include <gtest/gtest.h>

#include <memory>

#include "foundation/References.h"

namespace Project::BattleModule {
namespace {

struct Item {
    int value = 0;
};

TEST(ReferencesTest, NullIsNotStored) {
    References<Item> table;
    EXPECT_EQ(table.Set(nullptr), 0);
    EXPECT_TRUE(table.refrences.empty());
    EXPECT_EQ(table.Get(0), nullptr);
}

TEST(ReferencesTest, EveryObjectHasItsOwnCode) {
    References<Item> table;
    auto a = std::make_shared<Item>(Item{1});
    auto b = std::make_shared<Item>(Item{1});  // equal contents, different object

    const int32_t codeA = table.Set(a);
    const int32_t codeB = table.Set(b);

    EXPECT_NE(codeA, 0);
    EXPECT_NE(codeA, codeB);
    EXPECT_EQ(table.Get(codeA), a);
    EXPECT_EQ(table.Get(codeB), b);
    EXPECT_EQ(table.Set(a), codeA);  // the same object keeps its code
    EXPECT_EQ(table.refrences.size(), 2u);
    EXPECT_EQ(table.Get(codeA + codeB + 1), nullptr);
}

TEST(ReferencesTest, AnEntryRemovedByHandIsStoredAgainUnderTheSameCode) {
    References<Item> table;
    auto a = std::make_shared<Item>();
    const int32_t code = table.Set(a);
    table.refrences.erase(code);

    EXPECT_EQ(table.Get(code), nullptr);
    EXPECT_EQ(table.Set(a), code);
    EXPECT_EQ(table.Get(code), a);
    EXPECT_NE(table.Set(std::make_shared<Item>()), code);
}

}  // namespace
}  // namespace Project::BattleModule
