/*
 * Writes each fighter's current HP-buff total, or 0 without a BuffIncreaseHP, into
 * hpBeforeIncrease, replacing the previous value, so that code running later can compare a changed
 * total with it.
 */
#include "battle/systems/CacheHPVariationSystem.h"

#include "platform/ecs/World.h"

namespace Project::BattleModule {

void CacheHPVariationSystem::InitSystem() {
    filter = &world->Filter<FighterValue>().End();
    fighterValuePool = &world->GetPool<FighterValue>();
    buffIncreaseHPPool = &world->GetPool<BuffIncreaseHP>();
}

void CacheHPVariationSystem::Run(ecs::Systems&) {
    for (const int fighter : *filter) {
        if (fighterValuePool->Has(fighter)) {
            fighterValuePool->Get(fighter).hpBeforeIncrease = HPBuffTotal(*buffIncreaseHPPool, fighter);
        }
    }
}

}  // namespace Project::BattleModule
