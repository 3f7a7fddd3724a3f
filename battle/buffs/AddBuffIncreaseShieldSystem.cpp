/*
 * Applies requests that raise or lower shields, deleting each request's entity once handled. Run
 * sums the two parts into one signed amount and hands it to AddOneBuff for the targets BuffRules
 * does not refuse. InitPools has to come first, since Run reads the filter and pools it stores.
 */
#include "battle/buffs/AddBuffIncreaseShieldSystem.h"

#include <cmath>

#include "battle/buffs/BuffRules.h"
#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"
#include "platform/ecs/FilterBuilder.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

void AddBuffIncreaseShieldSystem::InitPools() {
    filter = &world->Filter<AddBuffIncreaseShield>().End(kFilterCapacity);
    AddBuffIncreaseShieldPool = &world->GetPool<AddBuffIncreaseShield>();
    TargetEntitiesPool = &world->GetPool<TargetEntities>();
}

void AddBuffIncreaseShieldSystem::Run(ecs::Systems&) {
    for (const int e : *filter) {
        const AddBuffIncreaseShield& request = AddBuffIncreaseShieldPool->Get(e);
        // The inner part alone picks the effect: -10 with an outer 4 is checked as a Debuff and
        // totals -6.
        const BuffEffectType effect = request.increase_inner < 0.0f ? BuffEffectType::Debuff : BuffEffectType::None;
        const float increase = request.increase_inner + request.increase_outer;
        auto serve = [&](int target) {
            if (!BuffRules::IsRefused(*world, *sharedData, effect, target))
                AddOneBuff(target, increase, request.userHpPercent);
        };
        // A TargetEntities component replaces targetEntity; with a null or empty list nobody is
        // served.
        if (!TargetEntitiesPool->Has(e)) {
            serve(request.targetEntity);
        } else if (const IntList* targets = TargetEntitiesPool->Get(e).Targets) {
            for (const int t : *targets) serve(t);
        }
        // Last, because request refers into the pool.
        world->DelEntity(e);
    }
}

void AddBuffIncreaseShieldSystem::AddOneBuff(int targetEntity, float increase, bool useHpPercent) {
    if (!BattleHelper::IsEntityCharacterAndAlive(*world, targetEntity)) return;
    ecs::Pool<FighterValue>* values = sharedData->FighterValuePool;
    if (!values->Has(targetEntity)) return;
    // The amount is then a fraction of maximum HP: 0.2 of 500 gives 100.
    if (useHpPercent) increase = increase * BattleHelper::GetFighterMaxHP(*sharedData, targetEntity, ValueCombination::All);
    FighterValue& value = values->Get(targetEntity);
    const float shield = value.currentShield + increase;
    // An amount that is not a number leaves the shield as it is.
    if (std::isnan(shield)) return;
    // Stops at zero: 30 with -50 leaves 0. NaN would also fail this comparison and wipe the
    // shield, hence the earlier return.
    value.currentShield = shield > 0.0f ? shield : 0.0f;
}

}  // namespace Project::BattleModule
