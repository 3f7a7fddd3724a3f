/*
 * Pins TruncateToInt at the edges of its target types: fractions drop toward zero, NaN gives 0,
 * and anything beyond the range, infinities included, gives the nearest limit.
 */
#include "platform/core/FloatToInt.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(FloatToIntTest, TruncatesAndSaturates) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr int32_t max32 = std::numeric_limits<int32_t>::max();
    constexpr int32_t min32 = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(engine::TruncateToInt(2.9f), 2);
    EXPECT_EQ(engine::TruncateToInt(-2.9f), -2);
    EXPECT_EQ(engine::TruncateToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(engine::TruncateToInt(inf), max32);
    EXPECT_EQ(engine::TruncateToInt(-inf), min32);
    EXPECT_EQ(engine::TruncateToInt(2147483648.0f), max32);
    // -2^31 is exactly min32, so this one fits, while +2^31 above is one past max32 and saturates.
    EXPECT_EQ(engine::TruncateToInt(-2147483648.0f), min32);
    EXPECT_EQ(engine::TruncateToInt(2147483520.0f), 2147483520);  // largest float below 2^31
    EXPECT_EQ(engine::TruncateToInt(2147483647.0), max32);
    // Above max32 as a double, yet its whole part is exactly max32.
    EXPECT_EQ(engine::TruncateToInt(2147483647.9), max32);
    EXPECT_EQ(engine::TruncateToInt<int64_t>(1e19), std::numeric_limits<int64_t>::max());
    // -2^63 is about -9.22e18, so -9.3e18 lies below it.
    EXPECT_EQ(engine::TruncateToInt<int64_t>(-9.3e18f), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(engine::TruncateToInt<int64_t>(4294967296.5), 4294967296);
    EXPECT_EQ(engine::TruncateToInt<int64_t>(3e9f), int64_t{3000000000});
    EXPECT_EQ(engine::TruncateToInt<int64_t>(inf), std::numeric_limits<int64_t>::max());
}

}  // namespace
