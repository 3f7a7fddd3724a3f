#include "platform/core/OrderedMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Map = engine::OrderedMap<std::string, int>;
using Entries = std::vector<std::pair<std::string, int>>;

Entries EntriesOf(const Map& map) { return Entries(map.begin(), map.end()); }

// Random sets, replacements and erasures against a plain list, through sizes on both sides of
// the point where the map starts keeping an index.
TEST(OrderedMapTest, KeepsInsertionOrderAndFindsEveryKeyAtEverySize) {
    std::mt19937 random(5);
    for (int round = 0; round < 40; ++round) {
        Map map;
        Entries expected;
        const int keys = 4 + round;  // distinct keys in play
        for (int step = 0; step < 400; ++step) {
            const std::string key = "k" + std::to_string(random() % static_cast<unsigned>(keys));
            const auto at = std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.first == key; });
            if (random() % 4 == 0) {
                EXPECT_EQ(map.erase(key), at != expected.end());
                if (at != expected.end()) expected.erase(at);
            } else {
                const int value = step;
                map.set(key, value);
                if (at != expected.end()) at->second = value;
                else expected.emplace_back(key, value);
            }
            ASSERT_EQ(EntriesOf(map), expected) << "round " << round << " step " << step;
            for (const auto& [k, v] : expected) {
                ASSERT_TRUE(map.contains(k)) << k;
                ASSERT_EQ(map.at(k), v) << k;
            }
            ASSERT_EQ(map.get("absent"), nullptr);
        }
    }
}

// A map built from distinct entries, and copies of it, at sizes on both sides of the index
// limit: every key is found, and a copy changes apart from its original.
TEST(OrderedMapTest, MapsFromDistinctEntriesAndTheirCopiesStandApart) {
    for (int size : {0, 1, 16, 17, 40}) {
        Entries entries;
        for (int i = 0; i < size; ++i) entries.emplace_back("k" + std::to_string(i), i);
        const Map map = Map::FromDistinct(entries);
        ASSERT_EQ(EntriesOf(map), entries) << size;
        for (const auto& [k, v] : entries) ASSERT_EQ(map.at(k), v) << size << " " << k;

        Map copy = map;
        Map assigned;
        assigned = map;
        copy.set("new", -1);
        assigned.erase("k0");
        copy.set("k0", 99);
        EXPECT_EQ(EntriesOf(map), entries) << size;
        EXPECT_EQ(copy.at("new"), -1);
        EXPECT_FALSE(map.contains("new"));
        EXPECT_EQ(assigned.size(), size > 0 ? entries.size() - 1 : 0u);
        if (size > 0) {
            EXPECT_EQ(copy.at("k0"), 99);
            EXPECT_EQ(map.at("k0"), 0);
            EXPECT_FALSE(assigned.contains("k0"));
            if (size > 1) {
                EXPECT_EQ(assigned.at(entries.back().first), entries.back().second);
            }
        }
    }
}

}  // namespace
