#include "battle/systems/UpdateHPVariationSystem.h"

#include "battle/core/BattleHelper.h"
#include "battle/systems/CacheHPVariationSystem.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

void UpdateHPVariationSystem::InitSystem() {
    filter = &world->Filter<UpdateHPVariation, FighterValue>().End();
    fighterValuePool = &world->GetPool<FighterValue>();
    buffIncreaseHPPool = &world->GetPool<BuffIncreaseHP>();
    updateHPVariationPool = &world->GetPool<UpdateHPVariation>();
}

void UpdateHPVariationSystem::Run(ecs::Systems&) {
    for (const int fighter : *filter) {
        if (!updateHPVariationPool->Has(fighter) || !fighterValuePool->Has(fighter)) continue;
        const float afterIncrease = CacheHPVariationSystem::HPBuffTotal(*buffIncreaseHPPool, fighter);
        BattleHelper::SetFighterHPVariation(*sharedData, fighter, fighterValuePool->Get(fighter).hpBeforeIncrease,
                                            afterIncrease);
        updateHPVariationPool->Del(fighter);
    }
}

}  // namespace Project::BattleModule
