#pragma once

#include "battle/core/BattleComponents.h"
#include "battle/systems/FilterSystem.h"

namespace Project::BattleModule {

// Run position 110. Rescales the current HP of each fighter whose HP-buff total changed in this
// tick, from the total noted at position 26 to the total now, and takes the change tag off.
class UpdateHPVariationSystem final : public FilterSystem<UpdateHPVariation, FighterValue> {
private:
    void InitPools() override;
    void Visit(int fighter, UpdateHPVariation&) override;

    ecs::Pool<FighterValue>* fighterValuePool = nullptr;
    ecs::Pool<BuffIncreaseHP>* buffIncreaseHPPool = nullptr;
};

}  // namespace Project::BattleModule
