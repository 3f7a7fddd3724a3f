/*
 * Replaces and ends damage-threshold guards through a single record on the fighter. Apply flags
 * the old guard's buff, then points the record at a new buff entity. The flagged buff is removed
 * separately, so Remove compares ids before it touches the record.
 */
#include "battle/buffs/DamageThresholdGuardSystems.h"

#include "battle/buffs/BuffRules.h"
#include "battle/core/ecsExtension.h"
#include "battle/systems/BattleHelper.h"

namespace Project::BattleModule {

void AddBuffDamageThresholdGuardSystem::Apply(int, AddBuffDamageThresholdGuard& request) {
    const int target = request.targetEntity;
    if (!BattleHelper::IsEntityCharacterAndAlive(*world, target)) return;

    // What the current guard already let through carries over to the new one.
    float carry = 0.0f;
    if (AggregatePool->Has(target)) {
        const BuffDamageThresholdGuard& current = AggregatePool->Get(target);
        if (current.buffEntity != -1) {
            BuffRules::Flag(*RemoveBuffFlagPool, current.buffEntity);
            // Carry is the part already used: a threshold of 100 with 30 left gives 70. It stays 0
            // on a reset.
            if (!request.resetProgress && DataPool->Has(current.buffEntity))
                carry = DataPool->Get(current.buffEntity).damageThreshold - current.currentDamageBudget;
        }
    }
    // The old guard is flagged by now, so a zero duration just ends it; its record stays until the
    // remover runs.
    if (request.duration == 0.0f) return;

    BuffDamageThresholdGuard& guard = AggregateOf(target);
    const int g = world->NewEntity();
    guard.buffEntity = g;
    // The header keeps the slot's old unique name: a guard has none and nothing reads it.
    BuffDataHeader& header = BuffDataHeaderPool->Add(g);
    header.sourcer = request.sourceEntity;
    header.master = target;
    header.duration = request.duration;
    header.effectType = BuffEffectType::Buff;
    DataPool->Add(g).damageThreshold = request.damageThreshold;
    const float budget = request.damageThreshold - carry;
    // With a carry of 70, a new threshold of 150 leaves 80, while 50 would leave -20 and is held
    // at 0.
    guard.currentDamageBudget = budget > 0.0f ? budget : 0.0f;
}

bool RemoveBuffDamageThresholdGuardSystem::Remove(int buffEntity, const BuffDataHeader& header,
                                                  const BuffDamageThresholdGuardData&) {
    const int master = header.master;
    if (ecsExtension::IsEntityAlive(world, master) && AggregatePool->Has(master) &&
        AggregatePool->Get(master).buffEntity == buffEntity)
        AggregatePool->Del(master);
    return true;
}

}  // namespace Project::BattleModule
