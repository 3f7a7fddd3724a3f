/*
 * Builds a traits type for each stat kind at compile time and derives a named add and remove
 * system from it. StatParts turns the kind's shape into the code that stores and combines values,
 * StatHook picks what follows a change, and the effect rule comes from the end of the kind's name.
 * StatTraits joins the three, and both systems of a kind use it, so a buff is taken out by the
 * same rules that put it in.
 */
#pragma once

#include <type_traits>

#include "battle/buffs/StatBuffHooks.h"
#include "battle/buffs/ValueBuffParts.h"
#include "battle/buffs/ValueBuffSystem.h"
#include "battle/core/BuffKinds.h"

// The appliers AddBuffIncrease<T>System and removers RemoveBuffIncrease<T>System of the timed
// stat kinds, one pair per row of the stat kind table (the instant shield has its own applier).
// A kind's row says its shape; HP and attack speed add a hook, aggravation inverts the effect.

namespace Project::BattleModule {

// The default argument reads the shape from the kind, so users write StatParts<Kind> alone. The
// primary template has no body: a shape without a specialization below fails to compile.
template <class Kind, BuffKind::StatShape = Kind::kShape>
struct StatParts;
// Buffs add up, and a removal subtracts the buff's own values: 0.2 and 0.5 give 0.7, and taking
// the 0.5 away leaves 0.2, up to rounding.
template <class Kind>
struct StatParts<Kind, BuffKind::StatShape::Sum> {
    using type = StatSumParts<Kind>;
};
// Only the largest value counts: 0.2 and 0.5 give 0.5. Removing the 0.5 cannot be undone by
// subtraction, so the buffs left are read again and give 0.2.
template <class Kind>
struct StatParts<Kind, BuffKind::StatShape::Max> {
    using type = LargestParts<Kind>;
};
// Kind is not passed on, so two keyed kinds would share one request, data and aggregate type.
// ResistanceParts fits the resistance kind alone.
template <class Kind>
struct StatParts<Kind, BuffKind::StatShape::Keyed> {
    using type = ResistanceParts;
};

// The default for kinds whose change needs no follow-up; a kind that needs one gets a
// specialization.
template <class Kind>
struct StatHook {
    using type = NoTouchHook;
};
// Specializations like this one must be declared before StatTraits is first instantiated for their
// kind.
template <>
struct StatHook<BuffKind::HP> {
    using type = HPVariationHook;
};
// Attack speed needs its own hook because the view holds a motion speed that has to follow the
// buffs.
template <>
struct StatHook<BuffKind::AttackSpeed> {
    using type = MotionSpeedHook;
};

// The aggravation kinds raise the damage taken: their values act inverted.
template <class Kind>
inline constexpr EffectRule kStatEffectRule =
    Kind::kName.ends_with("Aggravation") ? EffectRule::Inverted : EffectRule::ByValue;

// The request, data and aggregate types and the Fill, Add and Take functions are inherited from
// the parts; only the hook and the effect rule are added here.
template <class Kind>
struct StatTraits : StatParts<Kind>::type {
    using Hook = typename StatHook<Kind>::type;
    // Fixed per kind at compile time. A positive inner value thus has opposite effects for
    // AttackMitigation and AttackAggravation. Changing the end of a kind's kName can change its
    // rule.
    static constexpr EffectRule kRule = kStatEffectRule<Kind>;
};

// Shortens the base of the classes below, which add no members: behaviour is changed in the
// traits, not in the classes.
template <class Kind>
using AddStatBuffSystem = AddValueBuffSystem<StatTraits<Kind>>;
// Must name the same traits as the add alias, or a removal would not undo what the add did.
template <class Kind>
using RemoveStatBuffSystem = RemoveValueBuffSystem<StatTraits<Kind>>;

// Each kind gets a class of its own, so a system can be named without spelling out the template.
class AddBuffIncreaseATKSystem final : public AddStatBuffSystem<BuffKind::ATK> {};
class AddBuffIncreaseDEFSystem final : public AddStatBuffSystem<BuffKind::DEF> {};
// Its hook only tags the fighter; the HP itself is rescaled later.
class AddBuffIncreaseHPSystem final : public AddStatBuffSystem<BuffKind::HP> {};
// The effect follows the sign of the inner value here too, whatever the resistance type.
class AddBuffIncreaseResistanceSystem final : public AddStatBuffSystem<BuffKind::Resistance> {};
class AddBuffIncreaseMoveSpeedSystem final : public AddStatBuffSystem<BuffKind::MoveSpeed> {};
class AddBuffIncreaseAttackSystem final : public AddStatBuffSystem<BuffKind::Attack> {};
// Its hook refreshes the fighter's view as part of the change.
class AddBuffIncreaseAttackSpeedSystem final : public AddStatBuffSystem<BuffKind::AttackSpeed> {};
class AddBuffIncreaseAttackCriticalSystem final : public AddStatBuffSystem<BuffKind::AttackCritical> {};
class AddBuffIncreaseAttackCriticalDamageSystem final : public AddStatBuffSystem<BuffKind::AttackCriticalDamage> {};
class AddBuffIncreaseSkillSystem final : public AddStatBuffSystem<BuffKind::Skill> {};
class AddBuffIncreaseSkillCriticalSystem final : public AddStatBuffSystem<BuffKind::SkillCritical> {};
class AddBuffIncreaseSkillCriticalDamageSystem final : public AddStatBuffSystem<BuffKind::SkillCriticalDamage> {};
class AddBuffIncreaseReceiveHealSystem final : public AddStatBuffSystem<BuffKind::ReceiveHeal> {};
// The mitigation kinds take the ByValue rule, like the stats above.
class AddBuffIncreaseAttackMitigationSystem final : public AddStatBuffSystem<BuffKind::AttackMitigation> {};
class AddBuffIncreaseAttackMeleeMitigationSystem final : public AddStatBuffSystem<BuffKind::AttackMeleeMitigation> {};
class AddBuffIncreaseAttackRangedMitigationSystem final : public AddStatBuffSystem<BuffKind::AttackRangedMitigation> {};
class AddBuffIncreaseSkillMitigationSystem final : public AddStatBuffSystem<BuffKind::SkillMitigation> {};
class AddBuffIncreaseSkillMeleeMitigationSystem final : public AddStatBuffSystem<BuffKind::SkillMeleeMitigation> {};
class AddBuffIncreaseSkillRangedMitigationSystem final : public AddStatBuffSystem<BuffKind::SkillRangedMitigation> {};
class AddBuffIncreaseMeleeMitigationSystem final : public AddStatBuffSystem<BuffKind::MeleeMitigation> {};
class AddBuffIncreaseRangedMitigationSystem final : public AddStatBuffSystem<BuffKind::RangedMitigation> {};
// The aggravation kinds take the Inverted rule through their names; no class here has to say so.
class AddBuffIncreaseAttackAggravationSystem final : public AddStatBuffSystem<BuffKind::AttackAggravation> {};
class AddBuffIncreaseAttackMeleeAggravationSystem final : public AddStatBuffSystem<BuffKind::AttackMeleeAggravation> {};
class AddBuffIncreaseAttackRangedAggravationSystem final : public AddStatBuffSystem<BuffKind::AttackRangedAggravation> {};
class AddBuffIncreaseSkillAggravationSystem final : public AddStatBuffSystem<BuffKind::SkillAggravation> {};
class AddBuffIncreaseSkillMeleeAggravationSystem final : public AddStatBuffSystem<BuffKind::SkillMeleeAggravation> {};
class AddBuffIncreaseSkillRangedAggravationSystem final : public AddStatBuffSystem<BuffKind::SkillRangedAggravation> {};
class AddBuffIncreaseMeleeAggravationSystem final : public AddStatBuffSystem<BuffKind::MeleeAggravation> {};
class AddBuffIncreaseRangedAggravationSystem final : public AddStatBuffSystem<BuffKind::RangedAggravation> {};

// The removers repeat the kinds of the appliers in the same order; a kind added above needs its
// counterpart here.
class RemoveBuffIncreaseATKSystem final : public RemoveStatBuffSystem<BuffKind::ATK> {};
class RemoveBuffIncreaseDEFSystem final : public RemoveStatBuffSystem<BuffKind::DEF> {};
// Losing an HP buff also changes the HP total, so the remover shares the applier's hook.
class RemoveBuffIncreaseHPSystem final : public RemoveStatBuffSystem<BuffKind::HP> {};
class RemoveBuffIncreaseResistanceSystem final : public RemoveStatBuffSystem<BuffKind::Resistance> {};
class RemoveBuffIncreaseMoveSpeedSystem final : public RemoveStatBuffSystem<BuffKind::MoveSpeed> {};
class RemoveBuffIncreaseAttackSystem final : public RemoveStatBuffSystem<BuffKind::Attack> {};
// The remover has the motion speed hook as well, so the view can return to its former speed.
class RemoveBuffIncreaseAttackSpeedSystem final : public RemoveStatBuffSystem<BuffKind::AttackSpeed> {};
class RemoveBuffIncreaseAttackCriticalSystem final : public RemoveStatBuffSystem<BuffKind::AttackCritical> {};
class RemoveBuffIncreaseAttackCriticalDamageSystem final : public RemoveStatBuffSystem<BuffKind::AttackCriticalDamage> {};
class RemoveBuffIncreaseSkillSystem final : public RemoveStatBuffSystem<BuffKind::Skill> {};
class RemoveBuffIncreaseSkillCriticalSystem final : public RemoveStatBuffSystem<BuffKind::SkillCritical> {};
class RemoveBuffIncreaseSkillCriticalDamageSystem final : public RemoveStatBuffSystem<BuffKind::SkillCriticalDamage> {};
class RemoveBuffIncreaseReceiveHealSystem final : public RemoveStatBuffSystem<BuffKind::ReceiveHeal> {};
class RemoveBuffIncreaseAttackMitigationSystem final : public RemoveStatBuffSystem<BuffKind::AttackMitigation> {};
class RemoveBuffIncreaseAttackMeleeMitigationSystem final : public RemoveStatBuffSystem<BuffKind::AttackMeleeMitigation> {};
class RemoveBuffIncreaseAttackRangedMitigationSystem final : public RemoveStatBuffSystem<BuffKind::AttackRangedMitigation> {};
class RemoveBuffIncreaseSkillMitigationSystem final : public RemoveStatBuffSystem<BuffKind::SkillMitigation> {};
class RemoveBuffIncreaseSkillMeleeMitigationSystem final : public RemoveStatBuffSystem<BuffKind::SkillMeleeMitigation> {};
class RemoveBuffIncreaseSkillRangedMitigationSystem final : public RemoveStatBuffSystem<BuffKind::SkillRangedMitigation> {};
class RemoveBuffIncreaseMeleeMitigationSystem final : public RemoveStatBuffSystem<BuffKind::MeleeMitigation> {};
class RemoveBuffIncreaseRangedMitigationSystem final : public RemoveStatBuffSystem<BuffKind::RangedMitigation> {};
// The inverted rule reaches these through the shared traits, though the values are taken out just
// as for other kinds.
class RemoveBuffIncreaseAttackAggravationSystem final : public RemoveStatBuffSystem<BuffKind::AttackAggravation> {};
class RemoveBuffIncreaseAttackMeleeAggravationSystem final : public RemoveStatBuffSystem<BuffKind::AttackMeleeAggravation> {};
class RemoveBuffIncreaseAttackRangedAggravationSystem final : public RemoveStatBuffSystem<BuffKind::AttackRangedAggravation> {};
class RemoveBuffIncreaseSkillAggravationSystem final : public RemoveStatBuffSystem<BuffKind::SkillAggravation> {};
class RemoveBuffIncreaseSkillMeleeAggravationSystem final : public RemoveStatBuffSystem<BuffKind::SkillMeleeAggravation> {};
class RemoveBuffIncreaseSkillRangedAggravationSystem final : public RemoveStatBuffSystem<BuffKind::SkillRangedAggravation> {};
class RemoveBuffIncreaseMeleeAggravationSystem final : public RemoveStatBuffSystem<BuffKind::MeleeAggravation> {};
class RemoveBuffIncreaseRangedAggravationSystem final : public RemoveStatBuffSystem<BuffKind::RangedAggravation> {};

}  // namespace Project::BattleModule
