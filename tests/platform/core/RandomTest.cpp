#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace engine {
namespace {

std::vector<int> Draws(int32_t seed, int count, int min, int max) {
    Random::InitState(seed);
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(Random::Range(min, max));
    return out;
}

TEST(RandomTest, SameSeedRepeatsTheSequenceAndOtherSeedsDiffer) {
    EXPECT_EQ(Draws(7, 50, 0, 1000), Draws(7, 50, 0, 1000));
    EXPECT_NE(Draws(7, 50, 0, 1000), Draws(8, 50, 0, 1000));
    EXPECT_NE(Draws(0, 50, 0, 1000), Draws(-1, 50, 0, 1000));
}

// Saved battles replay from a seed: the generator must never change between builds.
TEST(RandomTest, SequenceIsPinned) {
    Random::InitState(12345);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i) ints.push_back(Random::Range(0, 100));
    const float f = Random::Range(-2.0f, 2.0f);
    const float v = Random::value();
    EXPECT_EQ(ints, (std::vector<int>{29, 0, 98, 36, 75, 78}));
    EXPECT_FLOAT_EQ(f, -0.242644921f);
    EXPECT_FLOAT_EQ(v, 0.422137111f);
}

TEST(RandomTest, IntRangeIsHalfOpenAndEmptyRangesGiveMin) {
    struct Case {
        int min, max, expected;
    };
    for (const Case& c : {Case{5, 5, 5}, Case{5, 3, 5}, Case{-4, -3, -4}, Case{INT_MAX, INT_MIN, INT_MAX}}) {
        for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(c.min, c.max), c.expected) << c.min << ".." << c.max;
    }

    Random::InitState(3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int r = Random::Range(-3, 7);
        ASSERT_GE(r, -3);
        ASSERT_LT(r, 7);
        seen.insert(r);
    }
    EXPECT_EQ(seen.size(), 10u);  // every value of [-3, 7) turns up, 7 never

    for (int i = 0; i < 2000; ++i) {
        const int r = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(r, INT_MAX);
    }
}

TEST(RandomTest, FloatRangeStaysWithinBothBounds) {
    Random::InitState(11);
    double sum = 0;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        sum += u;
        const float r = Random::Range(-1.5f, 2.5f);
        ASSERT_GE(r, -1.5f);
        ASSERT_LE(r, 2.5f);
        const float reversed = Random::Range(3.0f, 1.0f);
        ASSERT_GE(reversed, 1.0f);
        ASSERT_LE(reversed, 3.0f);
        // Spans far from zero must not round past the upper bound.
        ASSERT_LE(Random::Range(16777215.0f, 16777216.0f), 16777216.0f);
    }
    EXPECT_NEAR(sum / n, 0.5, 0.01);
    EXPECT_EQ(Random::Range(4.25f, 4.25f), 4.25f);
}

}  // namespace
}  // namespace engine
