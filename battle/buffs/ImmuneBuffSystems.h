#pragma once

#include "battle/buffs/ListBuffSystem.h"
#include "battle/core/BuffKinds.h"

// The appliers AddBuffImmune<X>System and removers RemoveBuffImmune<X>System, one pair per hit
// kind X covered (attack, skill, both). A buff holds inner and outer charges; the damage
// resolution spends them and flags the buff once they are used up.

namespace Project::BattleModule {

template <class Kind>
struct ImmuneTraits : ListBuffTraits {
    using Request = AddBuffCountRequest<Kind>;
    using Data = BuffCountData<Kind>;
    using Aggregate = BuffEntityList<Kind>;

    // Never a debuff.
    static BuffEffectType Effect(const Request& request) {
        return request.buffCount_inner > 0 ? BuffEffectType::Buff : BuffEffectType::None;
    }
    static void Fill(Data& data, const Request& request) {
        data.count_inner = request.buffCount_inner;
        data.count_outer = request.buffCount_outer;
    }
};

template <class Kind>
using AddImmuneBuffSystem = AddListBuffSystem<ImmuneTraits<Kind>>;
template <class Kind>
using RemoveImmuneBuffSystem = RemoveListBuffSystem<ImmuneTraits<Kind>>;

class AddBuffImmuneAttackDamageSystem final : public AddImmuneBuffSystem<BuffKind::ImmuneAttackDamage> {};
class AddBuffImmuneSkillDamageSystem final : public AddImmuneBuffSystem<BuffKind::ImmuneSkillDamage> {};
class AddBuffImmuneAttackAndSkillDamageSystem final : public AddImmuneBuffSystem<BuffKind::ImmuneAttackAndSkillDamage> {};
class RemoveBuffImmuneAttackDamageSystem final : public RemoveImmuneBuffSystem<BuffKind::ImmuneAttackDamage> {};
class RemoveBuffImmuneSkillDamageSystem final : public RemoveImmuneBuffSystem<BuffKind::ImmuneSkillDamage> {};
class RemoveBuffImmuneAttackAndSkillDamageSystem final : public RemoveImmuneBuffSystem<BuffKind::ImmuneAttackAndSkillDamage> {};

}  // namespace Project::BattleModule
