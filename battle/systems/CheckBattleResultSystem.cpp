/*
 * Decides the battle's outcome with two filters per side: the narrow character filter tells
 * whether a side still stands, and the wider fighter filter picks who plays the victory motion,
 * phantoms and projectiles included. Run does nothing until an entity carries CheckBattleResult,
 * and EndBattle removes that component, so one request leads to at most one end.
 */
#include "battle/systems/CheckBattleResultSystem.h"

#include "battle/view/fighters/FighterView.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

CheckBattleResultSystem& CheckBattleResultSystem::Inject(OnBattleEnd callback) {
    onBattleEnd = std::move(callback);
    return *this;
}

void CheckBattleResultSystem::InitSystem() {
    filter = &world->Filter<CheckBattleResult>().End();
    playerCharactersFilter =
        &world->Filter<TagPlayerParty, FighterTransform, TagCharacter>().Exclude<TagProjectile, TagPhantom>().End();
    playerFightersFilter = &world->Filter<TagPlayerParty, FighterTransform>().End();
    enemyCharactersFilter =
        &world->Filter<TagEnemyParty, FighterTransform, TagCharacter>().Exclude<TagProjectile, TagPhantom>().End();
    enemyFightersFilter = &world->Filter<TagEnemyParty, FighterTransform>().End();
    checkBattleResultPool = &world->GetPool<CheckBattleResult>();
    fighterTransformPool = &world->GetPool<FighterTransform>();
}

void CheckBattleResultSystem::Run(ecs::Systems&) {
    const int resultEntity = filter->GetFirstEntity();
    if (resultEntity < 0) return;
    // Tested first, so with both sides empty the player loses and the callback gets false.
    if (playerCharactersFilter->IsEmpty()) {
        EndBattle(resultEntity, *enemyFightersFilter, false);
    } else if (enemyCharactersFilter->IsEmpty()) {
        EndBattle(resultEntity, *playerFightersFilter, true);
    }
}

void CheckBattleResultSystem::EndBattle(int resultEntity, ecs::Filter& winners, bool playerWon) {
    for (const int fighter : winners) {
        if (!fighterTransformPool->Has(fighter)) continue;
        if (FighterView* view = fighterTransformPool->Get(fighter).view.get()) view->SwitchMotion(CharacterMotion::Victory);
    }
    // Removed before the callback runs, so a callback that looks for a pending check no longer
    // finds this one.
    checkBattleResultPool->Del(resultEntity);
    if (onBattleEnd) onBattleEnd(playerWon);
}

}  // namespace Project::BattleModule
