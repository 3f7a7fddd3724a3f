/*
 * Lowers each visited interval by the tick's time multiplied by a bounded attack-speed factor.
 * Inject supplies the bounds and InitPools the buff pool, and Visit needs both.
 */
#include "battle/systems/AttackIntervalSystem.h"

#include "battle/core/SharedData.h"

namespace Project::BattleModule {

AttackIntervalSystem& AttackIntervalSystem::Inject(float min, float max) {
    attackSpeedMin = min;
    attackSpeedMax = max;
    return *this;
}

void AttackIntervalSystem::InitPools() { attackSpeedPool = &world->GetPool<BuffIncreaseAttackSpeed>(); }

void AttackIntervalSystem::Visit(int entity, AttackInterval& interval) {
    float factor = 1.0f;
    if (attackSpeedPool->Has(entity)) {
        const BuffIncreaseAttackSpeed& buff = attackSpeedPool->Get(entity);
        factor = 1.0f + buff.resultIncrease_inner + buff.resultIncrease_outer;
    }
    // The upper bound is applied last, so it wins if the bounds cross. Increases of 0.25 and 0.5
    // give 1.75 before bounding.
    factor = factor > attackSpeedMin ? factor : attackSpeedMin;
    factor = factor < attackSpeedMax ? factor : attackSpeedMax;
    interval.time -= factor * sharedData->deltaTime;
}

}  // namespace Project::BattleModule
