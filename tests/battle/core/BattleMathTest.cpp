#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "battle/core/BattleMath.h"

namespace Project::BattleModule {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(BattleMathTest, MinAndMaxKeepTheFirstArgumentUnlessTheSecondWins) {
    EXPECT_EQ(BattleMath::Max(1.0f, 2.0f), 2.0f);
    EXPECT_EQ(BattleMath::Min(1.0f, 2.0f), 1.0f);
    // A NaN first argument loses to the second; a NaN second argument is returned.
    EXPECT_EQ(BattleMath::Max(kNaN, 0.0f), 0.0f);
    EXPECT_TRUE(std::isnan(BattleMath::Max(0.0f, kNaN)));
    EXPECT_EQ(BattleMath::Min(kNaN, 0.0f), 0.0f);
    // Lists: the first value, replaced by each later better one; a NaN first value stays.
    EXPECT_EQ(BattleMath::Max({0.0f, 0.3f, 0.2f, 0.1f, 0.25f}), 0.3f);
    EXPECT_EQ(BattleMath::Min({0.3f, 1.5f, 0.1f}), 0.1f);
    EXPECT_EQ(BattleMath::Max({0.0f, kNaN, 0.5f}), 0.5f);
    EXPECT_TRUE(std::isnan(BattleMath::Min({kNaN, 0.5f})));
}

TEST(BattleMathTest, ClampIsDefinedWhenTheBoundsCross) {
    EXPECT_EQ(BattleMath::Clamp(1.2f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(BattleMath::Clamp(-0.5f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(BattleMath::Clamp(0.5f, 0.0f, 1.0f), 0.5f);
    // min > max: below min gives min, anything else max.
    EXPECT_EQ(BattleMath::Clamp(-1.0f, 0.0f, -5.0f), 0.0f);
    EXPECT_EQ(BattleMath::Clamp(3.0f, 0.0f, -5.0f), -5.0f);
    EXPECT_TRUE(std::isnan(BattleMath::Clamp(kNaN, 0.0f, 1.0f)));
}

}  // namespace
}  // namespace Project::BattleModule
