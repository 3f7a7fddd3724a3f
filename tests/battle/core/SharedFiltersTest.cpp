#include "battle/core/SharedFilters.h"

#include <gtest/gtest.h>

#include <set>
#include <typeindex>

#include "CellGridFixture.h"

namespace Project::BattleModule {
namespace {

using battletest::CellGridTest;

std::set<std::type_index> Types(const std::vector<ecs::PoolBase*>& pools) {
    std::set<std::type_index> out;
    for (const auto* pool : pools) out.insert(pool->GetType());
    return out;
}

TEST_F(CellGridTest, BuildsEveryFilterWithItsSets) {
    for (ecs::Filter* f : {shared.playerCharactersFilter, shared.playerHeroFilter, shared.enemyCharactersFilter,
                           shared.enemyHeroFilter, shared.allCharactersFilter, shared.editCellFilter,
                           shared.deathPlayerTroopFilter, shared.deathEnemyCharacterFilter})
        ASSERT_NE(f, nullptr);
    EXPECT_EQ(Types(shared.playerHeroFilter->GetIncluded()),
              (std::set<std::type_index>{typeid(TagPlayerParty), typeid(FighterTransform), typeid(TagCharacter), typeid(TagHero)}));
    EXPECT_EQ(Types(shared.playerHeroFilter->GetExcluded()), (std::set<std::type_index>{typeid(TagMinion), typeid(TagProjectile)}));
    EXPECT_EQ(Types(shared.enemyCharactersFilter->GetExcluded()), (std::set<std::type_index>{typeid(TagProjectile), typeid(TagPhantom)}));
    EXPECT_EQ(Types(shared.allCharactersFilter->GetIncluded()), (std::set<std::type_index>{typeid(FighterTransform), typeid(TagCharacter)}));
    EXPECT_EQ(Types(shared.deathEnemyCharacterFilter->GetIncluded()),
              (std::set<std::type_index>{typeid(DeathNote), typeid(TagEnemyParty), typeid(TagCharacter)}));
    EXPECT_TRUE(shared.editCellFilter->GetExcluded().empty());

    std::set<ecs::Filter*> distinct;
    for (const auto* array : {&shared.playerTroopCombatFilter, &shared.playerTroopAffectFilter, &shared.playerHeroCombatFilter,
                              &shared.playerHeroAffectFilter, &shared.playerCharacterCombatFilter, &shared.playerCharacterAffectFilter,
                              &shared.enemyTroopCombatFilter, &shared.enemyTroopAffectFilter, &shared.enemyHeroCombatFilter,
                              &shared.enemyHeroAffectFilter, &shared.enemyCharacterCombatFilter, &shared.enemyCharacterAffectFilter}) {
        ASSERT_EQ(array->size(), 40u);
        distinct.insert(array->begin(), array->end());
    }
    EXPECT_EQ(distinct.size(), 480u);
    EXPECT_EQ(Types(shared.enemyHeroAffectFilter[7]->GetIncluded()),
              (std::set<std::type_index>{typeid(TagEnemyParty), typeid(TagHero), typeid(TagSpaceAffect),
                                         typeid(FighterTransform), typeid(PositionCell_7)}));
    // The world hands back the same filter for the same sets, in any order.
    ecs::Filter& same = world.Filter<TagCharacter, FighterTransform>().Exclude<TagProjectile>().End();
    EXPECT_EQ(&same, shared.allCharactersFilter);
}

TEST_F(CellGridTest, BattleWorldHeroFilterDiffersFromTheShared) {
    ecs::Filter& own = SharedFilters::PlayerHeroFilter(world);
    EXPECT_NE(&own, shared.playerHeroFilter);
    const int hero = PlaceInCell(3, {.hero = true});
    const int minionHero = PlaceInCell(3, {.hero = true});
    shared.TagMinionPool->Add(minionHero);
    const int notCharacter = PlaceInCell(3, {.hero = true});
    shared.TagCharacterPool->Del(notCharacter);
    for (int e : {hero, minionHero, notCharacter}) EXPECT_TRUE(own.Contains(e)) << e;
    EXPECT_TRUE(shared.playerHeroFilter->Contains(hero));
    EXPECT_FALSE(shared.playerHeroFilter->Contains(minionHero));
    EXPECT_FALSE(shared.playerHeroFilter->Contains(notCharacter));
}

TEST_F(CellGridTest, PhantomsAndSpacelessFighters) {
    const int phantom = PlaceInCell(5);
    shared.TagPhantomPool->Add(phantom);
    EXPECT_TRUE(shared.allCharactersFilter->Contains(phantom));
    EXPECT_TRUE(shared.playerTroopCombatFilter[5]->Contains(phantom));
    EXPECT_FALSE(shared.playerCharactersFilter->Contains(phantom));

    const int spaceless = PlaceInCell(5, {.combat = false, .affect = false});
    for (const auto* array : {&shared.playerTroopCombatFilter, &shared.playerTroopAffectFilter,
                              &shared.playerCharacterCombatFilter, &shared.playerCharacterAffectFilter})
        EXPECT_FALSE((*array)[5]->Contains(spaceless));
}

TEST_F(CellGridTest, FetchesThe132PoolsInSetUpOrder) {
    ecs::World fresh;
    SharedData context;
    SharedFilters::FetchPools(context, fresh);
    EXPECT_EQ(fresh.GetPools().size(), 132u);
    EXPECT_EQ(context.TagHeroPool->GetId(), 0);
    EXPECT_EQ(context.FighterMonitorPool->GetId(), context.AddBuffSheetSkillPool->GetId() + 1);
    EXPECT_EQ(context.StatisticsPool->GetId(), context.AddBuffSheetSkillPool->GetId() + 2);
    EXPECT_EQ(context.RemoveBuffFlagPool->GetId(), context.AddBuffSheetSkillPool->GetId() + 3);
    EXPECT_EQ(context.PositionCell_39_Pool->GetId(), 131);
    EXPECT_EQ(context.PositionCell_39_Pool, &fresh.GetPool<PositionCell_39>());
}

}  // namespace
}  // namespace Project::BattleModule
