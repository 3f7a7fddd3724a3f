#pragma once

#include "battle/buffs/ListBuffSystem.h"
#include "battle/core/SpecialBuffComponents.h"

// Damage clamps (bounds on every hit a fighter takes) and clamp-invalid debuffs (which switch a
// fighter's clamps off). Both only list their buffs; the damage resolution reads the bounds.

namespace Project::BattleModule {

struct DamageClampTraits : ListBuffTraits {
    using Request = AddBuffDamageClamp;
    using Data = BuffDamageClampData;
    using Aggregate = BuffDamageClamp;

    static BuffEffectType Effect(const Request&) { return BuffEffectType::Buff; }
    static void Fill(Data& data, const Request& request);
};

// Always a debuff, so refused on ImmuneDebuff targets.
struct DamageClampInvalidTraits : ListBuffTraits {
    using Request = AddBuffDamageClampInvalid;
    using Data = BuffDamageClampInvalidData;
    using Aggregate = BuffDamageClampInvalid;

    static BuffEffectType Effect(const Request&) { return BuffEffectType::Debuff; }
    static void Fill(Data&, const Request&) {}
};

class AddBuffDamageClampSystem final : public AddListBuffSystem<DamageClampTraits> {};
class RemoveBuffDamageClampSystem final : public RemoveListBuffSystem<DamageClampTraits> {};
class AddBuffDamageClampInvalidSystem final : public AddListBuffSystem<DamageClampInvalidTraits> {};
class RemoveBuffDamageClampInvalidSystem final : public RemoveListBuffSystem<DamageClampInvalidTraits> {};

}  // namespace Project::BattleModule
