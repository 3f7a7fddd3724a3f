/*
 * Instantiates the add and remove systems behind the classes of StatBuffSystems.h, with a pair of
 * lines for each stat kind. Both systems of a pair take the same StatTraits, which settles what a
 * buff stores, how its values enter and leave the aggregate, which hook applies and how the effect
 * is chosen. A new kind belongs here with both of its lines, since adding and removing are
 * separate templates.
 */
#include "battle/buffs/StatBuffSystems.h"

#include "battle/buffs/ValueBuffSystemImpl.h"

namespace Project::BattleModule {

// An explicit instantiation compiles all the template's member functions for the kind, so a traits
// type that lacks something they use stops the build here.
template class AddValueBuffSystem<StatTraits<BuffKind::ATK>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::ATK>>;
template class AddValueBuffSystem<StatTraits<BuffKind::DEF>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::DEF>>;
// StatHook gives this pair HPVariationHook, so a change of HP buffs can tag the fighter for the
// rescale of its current HP.
template class AddValueBuffSystem<StatTraits<BuffKind::HP>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::HP>>;
// Resistance values are kept per type, so this kind's request carries a key besides its inner and
// outer values.
template class AddValueBuffSystem<StatTraits<BuffKind::Resistance>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::Resistance>>;
template class AddValueBuffSystem<StatTraits<BuffKind::MoveSpeed>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::MoveSpeed>>;
template class AddValueBuffSystem<StatTraits<BuffKind::Attack>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::Attack>>;
// This pair gets MotionSpeedHook, which acts on the fighter's view at once and leaves no tag.
template class AddValueBuffSystem<StatTraits<BuffKind::AttackSpeed>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::AttackSpeed>>;
template class AddValueBuffSystem<StatTraits<BuffKind::AttackCritical>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::AttackCritical>>;
template class AddValueBuffSystem<StatTraits<BuffKind::AttackCriticalDamage>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::AttackCriticalDamage>>;
template class AddValueBuffSystem<StatTraits<BuffKind::Skill>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::Skill>>;
template class AddValueBuffSystem<StatTraits<BuffKind::SkillCritical>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::SkillCritical>>;
template class AddValueBuffSystem<StatTraits<BuffKind::SkillCriticalDamage>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::SkillCriticalDamage>>;
template class AddValueBuffSystem<StatTraits<BuffKind::ReceiveHeal>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::ReceiveHeal>>;
// The general, melee and ranged mitigations are separate kinds with separate traits; nothing here
// folds one into another.
template class AddValueBuffSystem<StatTraits<BuffKind::AttackMitigation>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::AttackMitigation>>;
template class AddValueBuffSystem<StatTraits<BuffKind::AttackMeleeMitigation>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::AttackMeleeMitigation>>;
template class AddValueBuffSystem<StatTraits<BuffKind::AttackRangedMitigation>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::AttackRangedMitigation>>;
template class AddValueBuffSystem<StatTraits<BuffKind::SkillMitigation>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::SkillMitigation>>;
template class AddValueBuffSystem<StatTraits<BuffKind::SkillMeleeMitigation>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::SkillMeleeMitigation>>;
template class AddValueBuffSystem<StatTraits<BuffKind::SkillRangedMitigation>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::SkillRangedMitigation>>;
template class AddValueBuffSystem<StatTraits<BuffKind::MeleeMitigation>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::MeleeMitigation>>;
template class AddValueBuffSystem<StatTraits<BuffKind::RangedMitigation>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::RangedMitigation>>;
// From here on the kinds are aggravations, whose effect rule is Inverted; they are otherwise built
// like the kinds above.
template class AddValueBuffSystem<StatTraits<BuffKind::AttackAggravation>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::AttackAggravation>>;
template class AddValueBuffSystem<StatTraits<BuffKind::AttackMeleeAggravation>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::AttackMeleeAggravation>>;
template class AddValueBuffSystem<StatTraits<BuffKind::AttackRangedAggravation>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::AttackRangedAggravation>>;
template class AddValueBuffSystem<StatTraits<BuffKind::SkillAggravation>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::SkillAggravation>>;
template class AddValueBuffSystem<StatTraits<BuffKind::SkillMeleeAggravation>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::SkillMeleeAggravation>>;
template class AddValueBuffSystem<StatTraits<BuffKind::SkillRangedAggravation>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::SkillRangedAggravation>>;
template class AddValueBuffSystem<StatTraits<BuffKind::MeleeAggravation>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::MeleeAggravation>>;
template class AddValueBuffSystem<StatTraits<BuffKind::RangedAggravation>>;
template class RemoveValueBuffSystem<StatTraits<BuffKind::RangedAggravation>>;

}  // namespace Project::BattleModule
