#include "battle/core/Statistics.h"

#include <gtest/gtest.h>

namespace Project::BattleModule {
namespace {

TEST(Statistics, ResetClearsIdTargetsCountAndAllSixtyTotals) {
    Statistics s;
    s.statisticsId = "player";
    s.Targets = {1, 2, 3};
    s.TargetCount = 3;
#define BG_TEST_SET(type, name) \
    s.name = type{2};           \
    s.Charmed##name = type{3};
    BG_STATISTICS_TOTALS(BG_TEST_SET)
#undef BG_TEST_SET

    Statistics::AutoReset(s);
    EXPECT_EQ(s.statisticsId, "");
    EXPECT_TRUE(s.Targets.empty());
    EXPECT_EQ(s.TargetCount, 0);
#define BG_TEST_ZERO(type, name)            \
    EXPECT_EQ(s.name, type{}) << #name;     \
    EXPECT_EQ(s.Charmed##name, type{}) << "Charmed" #name;
    BG_STATISTICS_TOTALS(BG_TEST_ZERO)
#undef BG_TEST_ZERO
}

TEST(Statistics, CountsAreIntAndTheOtherTotalsDouble) {
    static_assert(std::is_same_v<decltype(Statistics::TotalDodgeCount), int>);
    static_assert(std::is_same_v<decltype(Statistics::CharmedTotalImmuneCount), int>);
    static_assert(std::is_same_v<decltype(Statistics::CharmedSurviveTime), double>);
    static_assert(std::is_same_v<decltype(Statistics::TotalTauntedTime), double>);
#define BG_TEST_COUNT(type, name) +1
    static_assert(0 BG_STATISTICS_TOTALS(BG_TEST_COUNT) == 30);
#undef BG_TEST_COUNT
}

}  // namespace
}  // namespace Project::BattleModule
