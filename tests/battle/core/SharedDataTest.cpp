#include "battle/core/SharedData.h"

#include <string>

#include <gtest/gtest.h>

#include "SharedDataFixture.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {
namespace {

TEST(SharedDataTest, FreshContextIsEmptyAndFieldsFollowTheWorldsPools) {
    SharedData shared;
    EXPECT_EQ(shared.logger, nullptr);
    EXPECT_EQ(shared.battleWorldListener, nullptr);
    EXPECT_EQ(shared.playerConfig, nullptr);
    EXPECT_TRUE(shared.stageId.empty());
    EXPECT_EQ(shared.timeSinceStartup, 0.0f);
    EXPECT_EQ(shared.loopEffectUniqueID, 0);
    EXPECT_EQ(shared.playerAdvantageMultiplier, 0.0f);
    EXPECT_TRUE(shared.loopEffectLookUps.empty());
    EXPECT_TRUE(shared.globalProjectilesTemplate.empty());
    EXPECT_TRUE(shared.globalProjectilesEntity.empty());
    EXPECT_TRUE(shared.TreeHasReceivedEventCaches.empty());
    EXPECT_TRUE(shared.GlobalCooldownReduction.empty());
    EXPECT_TRUE(shared.StatisticsEntityMap.empty());
    EXPECT_TRUE(shared.outerBuffDefinitions.empty());
    EXPECT_TRUE(shared.circleTemp.IsNone());
    EXPECT_EQ(shared.allCharactersFilter, nullptr);
    EXPECT_TRUE(shared.playerTroopCombatFilter.empty());
    EXPECT_EQ(shared.TagHeroPool, nullptr);
    EXPECT_EQ(shared.PositionCell_39_Pool, nullptr);
    EXPECT_EQ(shared.StatisticsPool, nullptr);

    const SharedData::Logger logger;
    EXPECT_FALSE(logger.battleResult);
    EXPECT_EQ(logger.playerTotalDamage, 0);
    EXPECT_EQ(logger.enemyTotalDamage, 0.0);

    ecs::World world;
    battletest::FillSharedPools(shared, world);
    EXPECT_EQ(shared.FighterRadiusPool, &world.GetPool<::FighterRadius>());
    EXPECT_EQ(shared.PositionCell_0_Pool, &world.GetPool<PositionCell_0>());
    EXPECT_EQ(shared.PositionCell_39_Pool, &world.GetPool<PositionCell_39>());
    EXPECT_EQ(shared.SendTreeEventPool, &world.GetPool<SendTreeEvent>());
}

}  // namespace
}  // namespace Project::BattleModule
