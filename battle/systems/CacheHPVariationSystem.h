#pragma once

#include "battle/core/BattleComponents.h"
#include "battle/systems/FilterSystem.h"

namespace Project::BattleModule {

// Run position 26. Notes every fighter's HP-buff total before the tick's buff systems change it.
class CacheHPVariationSystem final : public FilterSystem<FighterValue> {
public:
    // inner + outer of the fighter's HP-buff aggregate; 0 without one.
    static float HPBuffTotal(const ecs::Pool<BuffIncreaseHP>& pool, int fighter) {
        if (!pool.Has(fighter)) return 0.0f;
        const BuffIncreaseHP& buff = pool.Get(fighter);
        return buff.resultIncrease_inner + buff.resultIncrease_outer;
    }

private:
    void InitPools() override { buffIncreaseHPPool = &world->GetPool<BuffIncreaseHP>(); }
    void Visit(int fighter, FighterValue& value) override {
        value.hpBeforeIncrease = HPBuffTotal(*buffIncreaseHPPool, fighter);
    }

    ecs::Pool<BuffIncreaseHP>* buffIncreaseHPPool = nullptr;
};

}  // namespace Project::BattleModule
