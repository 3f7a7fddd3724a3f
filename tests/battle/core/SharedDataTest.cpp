#include "battle/core/SharedData.h"

#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include <gtest/gtest.h>

#include "SharedDataFixture.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {
namespace {

#define BG_COUNT_POOL(Type, stem) +1
constexpr int kHeadPools = 0 BG_SHARED_DATA_POOLS_HEAD(BG_COUNT_POOL);
constexpr int kTailPools = 0 BG_SHARED_DATA_POOLS_TAIL(BG_COUNT_POOL);
constexpr int kLastPools = 0 BG_SHARED_DATA_POOLS_LAST(BG_COUNT_POOL);
#undef BG_COUNT_POOL

TEST(SharedDataTest, PoolTablesHold132DistinctTypes) {
    EXPECT_EQ(kHeadPools, 88);
    EXPECT_EQ(kTailPools, 42);
    EXPECT_EQ(kLastPools, 2);

    std::set<std::type_index> types;
#define BG_COLLECT_TYPE(Type, stem) types.insert(typeid(Type));
    BG_SHARED_DATA_POOLS(BG_COLLECT_TYPE)
#undef BG_COLLECT_TYPE
    EXPECT_EQ(types.size(), 132u);
    // The two requests without a cached pool.
    EXPECT_EQ(types.count(typeid(AddBuffLockHP)), 0u);
    EXPECT_EQ(types.count(typeid(AddBuffDamageThresholdGuard)), 0u);
}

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
    EXPECT_EQ(shared.circleTemp, nullptr);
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
    testing::FillSharedPools(shared, world);
    EXPECT_EQ(shared.FighterRadiusPool, &world.GetPool<::FighterRadius>());
    EXPECT_EQ(shared.PositionCell_0_Pool, &world.GetPool<PositionCell_0>());
    EXPECT_EQ(shared.PositionCell_39_Pool, &world.GetPool<PositionCell_39>());
    EXPECT_EQ(shared.SendTreeEventPool, &world.GetPool<SendTreeEvent>());
    // Set-up's fetch order: the monitor and statistics pools come right after the last request.
    EXPECT_EQ(shared.FighterMonitorPool->GetId(), shared.AddBuffSheetSkillPool->GetId() + 1);
    EXPECT_EQ(shared.StatisticsPool->GetId(), shared.AddBuffSheetSkillPool->GetId() + 2);
    EXPECT_EQ(shared.RemoveBuffFlagPool->GetId(), shared.AddBuffSheetSkillPool->GetId() + 3);
    EXPECT_EQ(static_cast<int>(world.GetPools().size()), 132);
}

TEST(SharedDataTest, FilterTablesName24Fields) {
    std::vector<std::string> names;
#define BG_COLLECT_NAME(name) names.push_back(#name);
    BG_SHARED_DATA_SINGLE_FILTERS(BG_COLLECT_NAME)
    BG_SHARED_DATA_CELL_FILTERS(BG_COLLECT_NAME)
    BG_SHARED_DATA_DEATH_FILTERS(BG_COLLECT_NAME)
#undef BG_COLLECT_NAME
    EXPECT_EQ(names.size(), 24u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 24u);
    EXPECT_EQ(names.front(), "playerCharactersFilter");
    EXPECT_EQ(names.back(), "deathEnemyCharacterFilter");
}

}  // namespace
}  // namespace Project::BattleModule
