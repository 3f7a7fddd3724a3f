#pragma once

#include "battle/buffs/BuffSystem.h"
#include "battle/core/BuffComponents.h"
#include "battle/core/SpecialBuffComponents.h"
#include "platform/ecs/Pool.h"

// The damage-threshold guard: a budget of HP a fighter may lose while the guard lasts. A fighter
// has one guard at a time, so the aggregate is one record naming the guard's buff entity.

namespace Project::BattleModule {

// A new request ends the current guard (flagging its buff) and, unless its duration is 0,
// starts a new one whose budget carries over what the current guard already let through
// (unless resetProgress).
class AddBuffDamageThresholdGuardSystem final : public BuffSystem {
public:
    void Run(ecs::Systems& systems) override;

    ecs::Pool<AddBuffDamageThresholdGuard>* AddBuffDamageThresholdGuardPool = nullptr;
    ecs::Pool<BuffDataHeader>* BuffDataHeaderPool = nullptr;
    ecs::Pool<BuffDamageThresholdGuard>* BuffDamageThresholdGuardPool = nullptr;
    ecs::Pool<BuffDamageThresholdGuardData>* BuffDamageThresholdGuardDataPool = nullptr;
    ecs::Pool<RemoveBuffFlag>* RemoveBuffFlagPool = nullptr;

protected:
    void InitPools() override;

private:
    void Apply(const AddBuffDamageThresholdGuard& request);
};

// Removes the fighter's guard record only while it still names the flagged buff, so a guard
// that a newer request replaced stays.
class RemoveBuffDamageThresholdGuardSystem final : public BuffSystem {
public:
    void Run(ecs::Systems& systems) override;

    ecs::Pool<BuffDataHeader>* BuffDataHeaderPool = nullptr;
    ecs::Pool<BuffDamageThresholdGuard>* BuffDamageThresholdGuardPool = nullptr;

protected:
    void InitPools() override;
};

}  // namespace Project::BattleModule
