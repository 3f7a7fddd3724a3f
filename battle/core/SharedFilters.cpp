#include "battle/core/SharedFilters.h"

#include <utility>

#include "battle/core/BattleComponents.h"
#include "battle/core/SharedData.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {
namespace {

// Element k: party, kind and space tags, FighterTransform, then the tag of cell k.
template <class PartyTag, class KindTag, class SpaceTag>
void BuildCellArray(ecs::World& world, SharedData::CellFilters& filters) {
    filters.assign(kPositionCellCount, nullptr);
    [&]<int... Cell>(std::integer_sequence<int, Cell...>) {
        ((filters[Cell] = &world.Filter<PartyTag, KindTag, SpaceTag, FighterTransform, PositionCell<Cell>>().End(
              SharedFilters::kCapacity)),
         ...);
    }(std::make_integer_sequence<int, kPositionCellCount>{});
}

}  // namespace

void SharedFilters::Build(SharedData& shared, ecs::World& world) {
    shared.playerCharactersFilter =
        &world.Filter<TagPlayerParty, FighterTransform, TagCharacter>().Exclude<TagProjectile, TagPhantom>().End(kCapacity);
    shared.playerHeroFilter =
        &world.Filter<TagPlayerParty, FighterTransform, TagCharacter, TagHero>().Exclude<TagMinion, TagProjectile>().End(kCapacity);
    shared.enemyCharactersFilter =
        &world.Filter<TagEnemyParty, FighterTransform, TagCharacter>().Exclude<TagProjectile, TagPhantom>().End(kCapacity);
    shared.enemyHeroFilter =
        &world.Filter<TagEnemyParty, FighterTransform, TagCharacter, TagHero>().Exclude<TagMinion, TagProjectile>().End(kCapacity);
    shared.allCharactersFilter = &world.Filter<FighterTransform, TagCharacter>().Exclude<TagProjectile>().End(kCapacity);
    shared.editCellFilter = &world.Filter<EditCell>().End(kCapacity);

    BuildCellArray<TagPlayerParty, TagTroop, TagSpaceCombat>(world, shared.playerTroopCombatFilter);
    BuildCellArray<TagPlayerParty, TagTroop, TagSpaceAffect>(world, shared.playerTroopAffectFilter);
    BuildCellArray<TagPlayerParty, TagHero, TagSpaceCombat>(world, shared.playerHeroCombatFilter);
    BuildCellArray<TagPlayerParty, TagHero, TagSpaceAffect>(world, shared.playerHeroAffectFilter);
    BuildCellArray<TagPlayerParty, TagCharacter, TagSpaceCombat>(world, shared.playerCharacterCombatFilter);
    BuildCellArray<TagPlayerParty, TagCharacter, TagSpaceAffect>(world, shared.playerCharacterAffectFilter);
    BuildCellArray<TagEnemyParty, TagTroop, TagSpaceCombat>(world, shared.enemyTroopCombatFilter);
    BuildCellArray<TagEnemyParty, TagTroop, TagSpaceAffect>(world, shared.enemyTroopAffectFilter);
    BuildCellArray<TagEnemyParty, TagHero, TagSpaceCombat>(world, shared.enemyHeroCombatFilter);
    BuildCellArray<TagEnemyParty, TagHero, TagSpaceAffect>(world, shared.enemyHeroAffectFilter);
    BuildCellArray<TagEnemyParty, TagCharacter, TagSpaceCombat>(world, shared.enemyCharacterCombatFilter);
    BuildCellArray<TagEnemyParty, TagCharacter, TagSpaceAffect>(world, shared.enemyCharacterAffectFilter);

    shared.deathPlayerTroopFilter = &world.Filter<DeathNote, TagPlayerParty, TagTroop>().End(kCapacity);
    shared.deathPlayerHeroFilter = &world.Filter<DeathNote, TagPlayerParty, TagHero>().End(kCapacity);
    shared.deathPlayerCharacterFilter = &world.Filter<DeathNote, TagPlayerParty, TagCharacter>().End(kCapacity);
    shared.deathEnemyTroopFilter = &world.Filter<DeathNote, TagEnemyParty, TagTroop>().End(kCapacity);
    shared.deathEnemyHeroFilter = &world.Filter<DeathNote, TagEnemyParty, TagHero>().End(kCapacity);
    shared.deathEnemyCharacterFilter = &world.Filter<DeathNote, TagEnemyParty, TagCharacter>().End(kCapacity);
}

void SharedFilters::FetchPools(SharedData& shared, ecs::World& world) {
#define BG_FETCH_POOL(Type, stem) shared.stem##Pool = &world.GetPool<Type>();
    BG_SHARED_DATA_POOLS(BG_FETCH_POOL)
#undef BG_FETCH_POOL
}

ecs::Filter& SharedFilters::PlayerHeroFilter(ecs::World& world) {
    return world.Filter<TagPlayerParty, TagHero, FighterTransform>().End(kCapacity);
}

}  // namespace Project::BattleModule
