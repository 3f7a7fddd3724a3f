/*
 * Binds the shared value-buff templates to the three dodge kinds. DodgeTraits is the one place
 * where the family's choices are made, and the applier and remover of a kind both take it.
 */
#pragma once

#include "battle/buffs/ValueBuffParts.h"
#include "battle/buffs/ValueBuffSystem.h"
#include "battle/core/BuffKinds.h"

// The appliers AddBuffDodge<X>System and removers RemoveBuffDodge<X>System: the stat family on
// probabilities, one pair per hit kind X covered (attack, skill, both).

namespace Project::BattleModule {

template <class Kind>
struct DodgeTraits : ProbabilityParts<Kind> {
    using Hook = NoTouchHook;
    // The request's value decides the effect, so the family is not fixed to buffs or debuffs.
    static constexpr EffectRule kRule = EffectRule::ByValue;
};

template <class Kind>
using AddDodgeBuffSystem = AddValueBuffSystem<DodgeTraits<Kind>>;
template <class Kind>
using RemoveDodgeBuffSystem = RemoveValueBuffSystem<DodgeTraits<Kind>>;

// Plain classes give each system a name without template arguments, which the system list turns
// into both its text name and its factory.
class AddBuffDodgeAttackDamageSystem final : public AddDodgeBuffSystem<BuffKind::DodgeAttackDamage> {};
class AddBuffDodgeSkillDamageSystem final : public AddDodgeBuffSystem<BuffKind::DodgeSkillDamage> {};
class AddBuffDodgeAttackAndSkillDamageSystem final : public AddDodgeBuffSystem<BuffKind::DodgeAttackAndSkillDamage> {};
class RemoveBuffDodgeAttackDamageSystem final : public RemoveDodgeBuffSystem<BuffKind::DodgeAttackDamage> {};
class RemoveBuffDodgeSkillDamageSystem final : public RemoveDodgeBuffSystem<BuffKind::DodgeSkillDamage> {};
class RemoveBuffDodgeAttackAndSkillDamageSystem final : public RemoveDodgeBuffSystem<BuffKind::DodgeAttackAndSkillDamage> {};

}  // namespace Project::BattleModule
