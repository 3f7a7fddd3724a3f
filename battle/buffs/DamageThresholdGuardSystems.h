#pragma once

#include "battle/buffs/BuffApplierSystem.h"
#include "battle/buffs/BuffRemoverSystem.h"
#include "battle/core/SpecialBuffComponents.h"

// The damage-threshold guard: a budget of HP a fighter may lose while the guard lasts. A fighter
// has one guard at a time, so the aggregate is one record naming the guard's buff entity.

namespace Project::BattleModule {

// A new request ends the current guard (flagging its buff) and, unless its duration is 0,
// starts a new one whose budget carries over what the current guard already let through
// (unless resetProgress).
class AddBuffDamageThresholdGuardSystem final
    : public BuffApplierSystem<AddBuffDamageThresholdGuard, BuffDamageThresholdGuardData, BuffDamageThresholdGuard> {
protected:
    void Apply(int requestEntity, AddBuffDamageThresholdGuard& request) override;
};

// Removes the fighter's guard record only while it still names the flagged buff, so a guard
// that a newer request replaced stays.
class RemoveBuffDamageThresholdGuardSystem final
    : public BuffRemoverSystem<BuffDamageThresholdGuardData, BuffDamageThresholdGuard> {
protected:
    bool Remove(int buffEntity, const BuffDataHeader& header, const BuffDamageThresholdGuardData& data) override;
};

}  // namespace Project::BattleModule
