#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/Context.h"

namespace Project {
namespace {

TEST(ContextTest, StoresValuesUnderNewKeys) {
    Context bag;
    bag.Set("UID", engine::Value("p-1"));
    bag.Set("Empty", engine::Value());

    EXPECT_TRUE(bag.Has("UID"));
    EXPECT_EQ(bag.Get("UID"), engine::Value("p-1"));
    EXPECT_EQ(bag.GetOrDefault("UID", engine::Value(7)), engine::Value("p-1"));
    // A stored null is returned as null, not replaced by the default.
    EXPECT_TRUE(bag.Has("Empty"));
    EXPECT_TRUE(bag.GetOrDefault("Empty", engine::Value(7)).IsAbsent());
    EXPECT_EQ(bag.GetOrDefault("Missing", engine::Value(7)), engine::Value(7));
    EXPECT_FALSE(bag.Has("Missing"));
}

TEST(ContextTest, DuplicateSetAndMissingGetFail) {
    Context bag;
    bag.Set("Options", engine::Value(1));

    EXPECT_THROW(bag.Set("Options", engine::Value(2)), std::invalid_argument);
    EXPECT_EQ(bag.Get("Options"), engine::Value(1));  // unchanged
    EXPECT_THROW((void)bag.Get("Missing"), std::out_of_range);
}

}  // namespace
}  // namespace Project
