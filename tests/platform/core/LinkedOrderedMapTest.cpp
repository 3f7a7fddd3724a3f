/*
 * Checks LinkedOrderedMap in two ways: against OrderedMap as a reference under random edits, and
 * by hand for copying, moving and the stability of entries. The random test applies each edit to
 * both maps, compares size and one lookup after it, and compares the full walk at the end of a
 * round.
 */
#include "platform/core/LinkedOrderedMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/OrderedMap.h"

namespace {

using Map = engine::LinkedOrderedMap<std::string, int>;
using Entries = std::vector<std::pair<std::string, int>>;

template <class M>
Entries EntriesOf(const M& map) {
    return Entries(map.begin(), map.end());
}

// The same random sets, replacements and erasures on this map and on OrderedMap: both walk the
// same entries in the same order and answer every lookup alike.
TEST(LinkedOrderedMapTest, WalksAndFindsLikeOrderedMap) {
    // A fixed seed repeats the same edits on every run, so a failure can be reproduced.
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        Map map;
        engine::OrderedMap<std::string, int> reference;
        // From 3 keys in round 0 to 60 in round 19: few keys give many replacements and
        // re-insertions, more keys give longer walks.
        const int keys = 3 + round * 3;
        for (int step = 0; step < 300; ++step) {
            const std::string key = "k" + std::to_string(random() % static_cast<unsigned>(keys));
            if (random() % 3 == 0) {
                EXPECT_EQ(map.erase(key), reference.erase(key));
            } else {
                const int value = static_cast<int>(random() % 100);
                EXPECT_EQ(map.set(key, value), value);
                reference.set(key, value);
            }
            ASSERT_EQ(map.size(), reference.size());
            const std::string probe = "k" + std::to_string(random() % static_cast<unsigned>(keys));
            const int* got = map.get(probe);
            const int* want = reference.get(probe);
            // The two pointers lead into different maps, so only their nullness can be compared;
            // the values are compared when both are set.
            ASSERT_EQ(got == nullptr, want == nullptr) << probe;
            if (got) {
                EXPECT_EQ(*got, *want);
            }
            EXPECT_EQ(map.contains(probe), reference.contains(probe));
            EXPECT_EQ(map.find(probe) == map.end(), reference.find(probe) == reference.end());
        }
        EXPECT_EQ(EntriesOf(map), EntriesOf(reference)) << "round " << round;
    }
}

TEST(LinkedOrderedMapTest, CopiesAreIndependentAndEntriesStayPut) {
    Map map;
    map.set("a", 1);
    // Held across the erase of "a" below, as is the iterator c, to show that both still lead to
    // their entries.
    int& b = map.set("b", 2);
    map.set("c", 3);
    const auto c = map.find("c");
    EXPECT_TRUE(map.erase("a"));
    EXPECT_FALSE(map.erase("a"));
    EXPECT_EQ(&b, map.get("b"));  // erasing another entry moves nothing
    EXPECT_EQ(c->second, 3);

    Map copy = map;
    copy.set("b", 20);
    copy.set("d", 4);
    EXPECT_EQ(EntriesOf(map), (Entries{{"b", 2}, {"c", 3}}));
    EXPECT_EQ(EntriesOf(copy), (Entries{{"b", 20}, {"c", 3}, {"d", 4}}));
    EXPECT_TRUE(copy.erase("c"));  // the copy's index points into its own entries
    EXPECT_EQ(map.get("c") != nullptr, true);

    Map moved = std::move(copy);
    EXPECT_EQ(*moved.get("d"), 4);
    moved.clear();
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(moved.find("b"), moved.end());
}

}  // namespace
