#pragma once

namespace Project::BattleModule {

enum class BuffEffectType : int { None = 0, Buff = 1, Debuff = 2 };

// Bits of a mark value.
enum class BuffMarkStatus : int {
    None = 0,
    Hyper = 1,
    CannotAct = 2,
    CannotUseSkills = 4,
    Taunt = 8,
    NotTargetable = 16,
    ImmuneCharm = 32,
    ImmuneSetHPToZero = 64,
    ImmuneFatalDamage = 128,
    CannotActLv2 = 256,
    LargeUnit = 512,
    Thundercloud = 1024,
    AntiKnockback = 2048,
    CannotNormalAttack = 4096,
    ImmuneDebuff = 8192,
    BuffStatus = 2297,
    DebuffSataus = 4358,
};

// Bits of an injury-invalid value: one per aggravation or mitigation kind it cancels.
enum class InjuryInvalid : int {
    AttackAggravation = 1,
    SkillAggravation = 2,
    MeleeAggravation = 4,
    RangedAggravation = 8,
    AttackMeleeAggravation = 16,
    AttackRangedAggravation = 32,
    SkillMeleeAggravation = 64,
    SkillRangedAggravation = 128,
    AttackMitigation = 256,
    SkillMitigation = 512,
    MeleeMitigation = 1024,
    RangedMitigation = 2048,
    AttackMeleeMitigation = 4096,
    AttackRangedMitigation = 8192,
    SkillMeleeMitigation = 16384,
    SkillRangedMitigation = 32768,
};

enum class BuffMarkCheckOption : int { Any = 0, All = 1 };

// Whether the bits `held` pass a check for `wanted`: All when every wanted bit is held, Any
// when they share a bit (as a signed int, so bit 31 never counts); any other option never.
constexpr bool MatchesMarkCheck(BuffMarkCheckOption option, int wanted, int held) {
    switch (option) {
        case BuffMarkCheckOption::All: return (wanted & ~held) == 0;
        case BuffMarkCheckOption::Any: return (held & wanted) > 0;
        default: return false;
    }
}

// The value a damage clamp scales.
enum class VariableOption : int {
    CurrentHP = 0,
    MaxHP = 1,
    CurrentShield = 2,
    MaxShield = 3,
    CurrentATK = 4,
    CurrentDEF = 5,
};

enum class SkillOption : int { Skill01 = 0, Skill02 = 1, Skill03 = 2, Skill04 = 3 };

}  // namespace Project::BattleModule
