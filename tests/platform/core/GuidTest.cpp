/*
 * Draws 100 GUIDs, matches each against the lowercase version 4 layout, and relies on a set
 * dropping duplicates to show that they all differ.
 */
#include "platform/core/Guid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

TEST(GuidTest, NewGuidsAreVersionFourTextsAndDiffer) {
    const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string guid = engine::Guid::NewGuid();
        EXPECT_TRUE(std::regex_match(guid, shape)) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 100u);
}
