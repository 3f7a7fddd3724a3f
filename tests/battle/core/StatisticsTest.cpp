#include "battle/core/Statistics.h"

#include <gtest/gtest.h>

namespace Project::BattleModule {
namespace {

TEST(Statistics, ResetClearsIdTargetsCountAndTotals) {
    Statistics s;
    s.statisticsId = "player";
    s.Targets = {1, 2, 3};
    s.TargetCount = 3;
    s.TotalAppliedAttackDamageToHero = 2.5;
    s.TotalDodgeCount = 4;
    s.TotalTauntedTime = 1.0;
    s.CharmedTotalAppliedAttackDamageToHero = 3.5;
    s.CharmedTotalImmuneCount = 2;
    s.CharmedTotalTauntedTime = 6.0;

    Statistics::AutoReset(s);
    EXPECT_EQ(s.statisticsId, "");
    EXPECT_TRUE(s.Targets.empty());
    EXPECT_EQ(s.TargetCount, 0);
    EXPECT_EQ(s.TotalAppliedAttackDamageToHero, 0.0);
    EXPECT_EQ(s.TotalDodgeCount, 0);
    EXPECT_EQ(s.TotalTauntedTime, 0.0);
    EXPECT_EQ(s.CharmedTotalAppliedAttackDamageToHero, 0.0);
    EXPECT_EQ(s.CharmedTotalImmuneCount, 0);
    EXPECT_EQ(s.CharmedTotalTauntedTime, 0.0);
}

}  // namespace
}  // namespace Project::BattleModule
