#include "battle/buffs/DamageThresholdGuardSystems.h"

#include "battle/buffs/BuffRules.h"
#include "battle/core/BattleHelper.h"
#include "battle/core/ecsExtension.h"
#include "platform/ecs/FilterBuilder.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

void AddBuffDamageThresholdGuardSystem::InitPools() {
    filter = &world->Filter<AddBuffDamageThresholdGuard>().End(kFilterCapacity);
    AddBuffDamageThresholdGuardPool = &world->GetPool<AddBuffDamageThresholdGuard>();
    BuffDataHeaderPool = &world->GetPool<BuffDataHeader>();
    BuffDamageThresholdGuardPool = &world->GetPool<BuffDamageThresholdGuard>();
    BuffDamageThresholdGuardDataPool = &world->GetPool<BuffDamageThresholdGuardData>();
    RemoveBuffFlagPool = &world->GetPool<RemoveBuffFlag>();
}

void AddBuffDamageThresholdGuardSystem::Run(ecs::Systems&) {
    for (const int e : *filter) {
        Apply(AddBuffDamageThresholdGuardPool->Get(e));
        world->DelEntity(e);
    }
}

void AddBuffDamageThresholdGuardSystem::Apply(const AddBuffDamageThresholdGuard& request) {
    const int target = request.targetEntity;
    if (!BattleHelper::IsEntityCharacterAndAlive(*world, target)) return;

    // What the current guard already let through carries over to the new one.
    float carry = 0.0f;
    if (BuffDamageThresholdGuardPool->Has(target)) {
        const BuffDamageThresholdGuard& current = BuffDamageThresholdGuardPool->Get(target);
        if (current.buffEntity != -1) {
            BuffRules::Flag(*RemoveBuffFlagPool, current.buffEntity);
            if (!request.resetProgress && BuffDamageThresholdGuardDataPool->Has(current.buffEntity))
                carry = BuffDamageThresholdGuardDataPool->Get(current.buffEntity).damageThreshold -
                        current.currentDamageBudget;
        }
    }
    if (request.duration == 0.0f) return;

    BuffDamageThresholdGuard& guard = BuffDamageThresholdGuardPool->Has(target)
                                          ? BuffDamageThresholdGuardPool->Get(target)
                                          : BuffDamageThresholdGuardPool->Add(target);
    const int g = world->NewEntity();
    guard.buffEntity = g;
    // The header keeps the slot's old unique name: a guard has none and nothing reads it.
    BuffDataHeader& header = BuffDataHeaderPool->Add(g);
    header.sourcer = request.sourceEntity;
    header.master = target;
    header.duration = request.duration;
    header.effectType = BuffEffectType::Buff;
    BuffDamageThresholdGuardDataPool->Add(g).damageThreshold = request.damageThreshold;
    const float budget = request.damageThreshold - carry;
    guard.currentDamageBudget = budget > 0.0f ? budget : 0.0f;
}

void RemoveBuffDamageThresholdGuardSystem::InitPools() {
    filter = &world->Filter<RemoveBuffFlag, BuffDataHeader, BuffDamageThresholdGuardData>().End(kFilterCapacity);
    BuffDataHeaderPool = &world->GetPool<BuffDataHeader>();
    BuffDamageThresholdGuardPool = &world->GetPool<BuffDamageThresholdGuard>();
}

void RemoveBuffDamageThresholdGuardSystem::Run(ecs::Systems&) {
    for (const int b : *filter) {
        const int master = BuffDataHeaderPool->Get(b).master;
        if (ecsExtension::IsEntityAlive(world, master) && BuffDamageThresholdGuardPool->Has(master) &&
            BuffDamageThresholdGuardPool->Get(master).buffEntity == b)
            BuffDamageThresholdGuardPool->Del(master);
        world->DelEntity(b);
    }
}

}  // namespace Project::BattleModule
