#pragma once

// Tables of the buff kinds, in the run order of their appliers, and one tag type per kind.
// Expand a table with a macro of the columns named to generate per-kind code.

// The mitigation or aggravation kinds for a suffix S (Mitigation or Aggravation): X(Kind, Shape).
#define BG_BUFF_MODIFIER_KINDS(X, S)                                                      \
    X(Attack##S, Sum) X(AttackMelee##S, Sum) X(AttackRanged##S, Sum) X(Skill##S, Sum)      \
    X(SkillMelee##S, Sum) X(SkillRanged##S, Sum) X(Melee##S, Sum) X(Ranged##S, Sum)

// The 30 stat kinds: X(Kind, Shape). Shapes: Sum (summed inner/outer values), Max (largest
// inner/outer values), Keyed (sums per resistance key), Instant (no buff entity).
#define BG_BUFF_STAT_KINDS(X)                                                              \
    X(ATK, Sum) X(DEF, Sum) X(HP, Sum) X(Resistance, Keyed) X(Shield, Instant)             \
    X(MoveSpeed, Sum) X(Attack, Sum) X(AttackSpeed, Sum) X(AttackCritical, Sum)            \
    X(AttackCriticalDamage, Max) X(Skill, Sum) X(SkillCritical, Sum)                       \
    X(SkillCriticalDamage, Max) X(ReceiveHeal, Sum) BG_BUFF_MODIFIER_KINDS(X, Mitigation)  \
    BG_BUFF_MODIFIER_KINDS(X, Aggravation)

// What a dodge or immune buff covers: X(Target).
#define BG_BUFF_DAMAGE_TARGETS(X) X(AttackDamage) X(SkillDamage) X(AttackAndSkillDamage)

// The special kinds: X(Kind).
#define BG_BUFF_SPECIAL_KINDS(X)                                                        \
    X(ImmuneAttackDamage) X(ImmuneSkillDamage) X(ImmuneAttackAndSkillDamage)            \
    X(DodgeAttackDamage) X(DodgeSkillDamage) X(DodgeAttackAndSkillDamage) X(DamageClamp) \
    X(DamageClampInvalid) X(LockHP) X(DamageThresholdGuard) X(InjuryInvalid) X(Mark)     \
    X(ResistanceBuffMark) X(Stack) X(SheetSkill)

namespace Project::BattleModule::BuffKind {

#define BG_BUFF_STAT_KIND_TAG(Kind, Shape) struct Kind {};
BG_BUFF_STAT_KINDS(BG_BUFF_STAT_KIND_TAG)
#undef BG_BUFF_STAT_KIND_TAG

#define BG_BUFF_SPECIAL_KIND_TAG(Kind) struct Kind {};
BG_BUFF_SPECIAL_KINDS(BG_BUFF_SPECIAL_KIND_TAG)
#undef BG_BUFF_SPECIAL_KIND_TAG

}  // namespace Project::BattleModule::BuffKind
