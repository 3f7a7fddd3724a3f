#pragma once

// The stat kinds that have a request action and a condition of their own: X(Kind). Resistance,
// the shield and the aggravation and mitigation kinds have actions of their own shape.
#define BG_STAT_BUFF_TASK_KINDS(X)                                                                         \
    X(ATK) X(DEF) X(HP) X(MoveSpeed) X(Attack) X(AttackSpeed) X(AttackCritical) X(AttackCriticalDamage)      \
    X(Skill) X(SkillCritical) X(SkillCriticalDamage) X(ReceiveHeal)

// The kinds with a HasBuff<Kind> condition on their aggregate Buff<Kind>: X(Kind).
#define BG_HAS_BUFF_TASK_KINDS(X)                                                                          \
    X(DodgeAttackDamage) X(DodgeSkillDamage) X(DodgeAttackAndSkillDamage) X(ImmuneAttackDamage)              \
    X(ImmuneSkillDamage) X(ImmuneAttackAndSkillDamage) X(IncreaseATK) X(IncreaseDEF) X(IncreaseHP)          \
    X(IncreaseMoveSpeed) X(IncreaseAttack) X(IncreaseAttackSpeed) X(IncreaseAttackCritical)                 \
    X(IncreaseAttackCriticalDamage) X(IncreaseSkill) X(IncreaseSkillCritical) X(IncreaseSkillCriticalDamage) \
    X(IncreaseReceiveHeal) X(IncreaseAttackMitigation) X(IncreaseAttackMeleeMitigation)                     \
    X(IncreaseAttackRangedMitigation) X(IncreaseSkillMitigation) X(IncreaseSkillMeleeMitigation)            \
    X(IncreaseSkillRangedMitigation) X(IncreaseMeleeMitigation) X(IncreaseRangedMitigation)
