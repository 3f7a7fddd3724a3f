#include "battle/systems/UpdateHPVariationSystem.h"

#include "battle/systems/BattleHelper.h"
#include "battle/systems/CacheHPVariationSystem.h"

namespace Project::BattleModule {

void UpdateHPVariationSystem::InitPools() {
    fighterValuePool = &world->GetPool<FighterValue>();
    buffIncreaseHPPool = &world->GetPool<BuffIncreaseHP>();
}

void UpdateHPVariationSystem::Visit(int fighter, UpdateHPVariation&) {
    if (fighterValuePool->Has(fighter)) {
        const float afterIncrease = CacheHPVariationSystem::HPBuffTotal(*buffIncreaseHPPool, fighter);
        BattleHelper::SetFighterHPVariation(*sharedData, fighter, fighterValuePool->Get(fighter).hpBeforeIncrease,
                                            afterIncrease);
    }
    walkedPool->Del(fighter);
}

}  // namespace Project::BattleModule
