#pragma once

#include "battle/core/BattleComponents.h"
#include "battle/systems/BattleSystem.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/Pool.h"

namespace Project::BattleModule {

// Run position 110. Rescales the current HP of each fighter whose HP-buff total changed in this
// tick, from the total noted at position 26 to the total now, and takes the change tag off.
class UpdateHPVariationSystem final : public BattleSystem {
public:
    void Run(ecs::Systems& systems) override;

protected:
    void InitSystem() override;

private:
    ecs::Filter* filter = nullptr;
    ecs::Pool<FighterValue>* fighterValuePool = nullptr;
    ecs::Pool<BuffIncreaseHP>* buffIncreaseHPPool = nullptr;
    ecs::Pool<UpdateHPVariation>* updateHPVariationPool = nullptr;
};

}  // namespace Project::BattleModule
