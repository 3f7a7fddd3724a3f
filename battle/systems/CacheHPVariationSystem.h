#pragma once

#include "battle/core/BattleComponents.h"
#include "battle/systems/BattleSystem.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/Pool.h"

namespace Project::BattleModule {

// Run position 26. Notes every fighter's HP-buff total before the tick's buff systems change it.
class CacheHPVariationSystem final : public BattleSystem {
public:
    void Run(ecs::Systems& systems) override;

    // inner + outer of the fighter's HP-buff aggregate; 0 without one.
    static float HPBuffTotal(const ecs::Pool<BuffIncreaseHP>& pool, int fighter) {
        if (!pool.Has(fighter)) return 0.0f;
        const BuffIncreaseHP& buff = pool.Get(fighter);
        return buff.resultIncrease_inner + buff.resultIncrease_outer;
    }

protected:
    void InitSystem() override;

private:
    ecs::Filter* filter = nullptr;
    ecs::Pool<FighterValue>* fighterValuePool = nullptr;
    ecs::Pool<BuffIncreaseHP>* buffIncreaseHPPool = nullptr;
};

}  // namespace Project::BattleModule
