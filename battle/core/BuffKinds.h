#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The buff kinds as data: one row per kind, in the run order of their appliers, and one tag type
// per kind (`using ATK = StatKind<...>`), so a kind's records and systems are types of its own.

namespace Project::BattleModule::BuffKind {

// How a stat kind's active buffs combine: Sum (inner and outer values summed), Max (the largest
// inner and outer values), Keyed (sums per resistance key), Instant (applied at once, with no
// buff entity).
enum class StatShape { Sum, Max, Keyed, Instant };

struct StatKindRow {
    std::string_view name;
    StatShape shape;
};

inline constexpr std::array<StatKindRow, 30> kStatKinds = {{
    {"ATK", StatShape::Sum},
    {"DEF", StatShape::Sum},
    {"HP", StatShape::Sum},
    {"Resistance", StatShape::Keyed},
    {"Shield", StatShape::Instant},
    {"MoveSpeed", StatShape::Sum},
    {"Attack", StatShape::Sum},
    {"AttackSpeed", StatShape::Sum},
    {"AttackCritical", StatShape::Sum},
    {"AttackCriticalDamage", StatShape::Max},
    {"Skill", StatShape::Sum},
    {"SkillCritical", StatShape::Sum},
    {"SkillCriticalDamage", StatShape::Max},
    {"ReceiveHeal", StatShape::Sum},
    {"AttackMitigation", StatShape::Sum},
    {"AttackMeleeMitigation", StatShape::Sum},
    {"AttackRangedMitigation", StatShape::Sum},
    {"SkillMitigation", StatShape::Sum},
    {"SkillMeleeMitigation", StatShape::Sum},
    {"SkillRangedMitigation", StatShape::Sum},
    {"MeleeMitigation", StatShape::Sum},
    {"RangedMitigation", StatShape::Sum},
    {"AttackAggravation", StatShape::Sum},
    {"AttackMeleeAggravation", StatShape::Sum},
    {"AttackRangedAggravation", StatShape::Sum},
    {"SkillAggravation", StatShape::Sum},
    {"SkillMeleeAggravation", StatShape::Sum},
    {"SkillRangedAggravation", StatShape::Sum},
    {"MeleeAggravation", StatShape::Sum},
    {"RangedAggravation", StatShape::Sum},
}};

// Kinds with rules of their own, in the run order of their appliers.
inline constexpr std::array<std::string_view, 15> kSpecialKinds = {
    "ImmuneAttackDamage",
    "ImmuneSkillDamage",
    "ImmuneAttackAndSkillDamage",
    "DodgeAttackDamage",
    "DodgeSkillDamage",
    "DodgeAttackAndSkillDamage",
    "DamageClamp",
    "DamageClampInvalid",
    "LockHP",
    "DamageThresholdGuard",
    "InjuryInvalid",
    "Mark",
    "ResistanceBuffMark",
    "Stack",
    "SheetSkill",
};

// The place of a kind in its table; a name missing from the table does not compile.
template <std::size_t N>
consteval std::size_t IndexOf(const std::array<StatKindRow, N>& table, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (table[i].name == name) return i;
    }
    throw "no such buff kind";
}
template <std::size_t N>
consteval std::size_t IndexOf(const std::array<std::string_view, N>& table, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (table[i] == name) return i;
    }
    throw "no such buff kind";
}

template <std::size_t Index>
struct StatKind {
    static constexpr std::string_view kName = kStatKinds[Index].name;
    static constexpr StatShape kShape = kStatKinds[Index].shape;
};

template <std::size_t Index>
struct SpecialKind {
    static constexpr std::string_view kName = kSpecialKinds[Index];
};

using ATK = StatKind<IndexOf(kStatKinds, "ATK")>;
using DEF = StatKind<IndexOf(kStatKinds, "DEF")>;
using HP = StatKind<IndexOf(kStatKinds, "HP")>;
using Resistance = StatKind<IndexOf(kStatKinds, "Resistance")>;
using Shield = StatKind<IndexOf(kStatKinds, "Shield")>;
using MoveSpeed = StatKind<IndexOf(kStatKinds, "MoveSpeed")>;
using Attack = StatKind<IndexOf(kStatKinds, "Attack")>;
using AttackSpeed = StatKind<IndexOf(kStatKinds, "AttackSpeed")>;
using AttackCritical = StatKind<IndexOf(kStatKinds, "AttackCritical")>;
using AttackCriticalDamage = StatKind<IndexOf(kStatKinds, "AttackCriticalDamage")>;
using Skill = StatKind<IndexOf(kStatKinds, "Skill")>;
using SkillCritical = StatKind<IndexOf(kStatKinds, "SkillCritical")>;
using SkillCriticalDamage = StatKind<IndexOf(kStatKinds, "SkillCriticalDamage")>;
using ReceiveHeal = StatKind<IndexOf(kStatKinds, "ReceiveHeal")>;
using AttackMitigation = StatKind<IndexOf(kStatKinds, "AttackMitigation")>;
using AttackMeleeMitigation = StatKind<IndexOf(kStatKinds, "AttackMeleeMitigation")>;
using AttackRangedMitigation = StatKind<IndexOf(kStatKinds, "AttackRangedMitigation")>;
using SkillMitigation = StatKind<IndexOf(kStatKinds, "SkillMitigation")>;
using SkillMeleeMitigation = StatKind<IndexOf(kStatKinds, "SkillMeleeMitigation")>;
using SkillRangedMitigation = StatKind<IndexOf(kStatKinds, "SkillRangedMitigation")>;
using MeleeMitigation = StatKind<IndexOf(kStatKinds, "MeleeMitigation")>;
using RangedMitigation = StatKind<IndexOf(kStatKinds, "RangedMitigation")>;
using AttackAggravation = StatKind<IndexOf(kStatKinds, "AttackAggravation")>;
using AttackMeleeAggravation = StatKind<IndexOf(kStatKinds, "AttackMeleeAggravation")>;
using AttackRangedAggravation = StatKind<IndexOf(kStatKinds, "AttackRangedAggravation")>;
using SkillAggravation = StatKind<IndexOf(kStatKinds, "SkillAggravation")>;
using SkillMeleeAggravation = StatKind<IndexOf(kStatKinds, "SkillMeleeAggravation")>;
using SkillRangedAggravation = StatKind<IndexOf(kStatKinds, "SkillRangedAggravation")>;
using MeleeAggravation = StatKind<IndexOf(kStatKinds, "MeleeAggravation")>;
using RangedAggravation = StatKind<IndexOf(kStatKinds, "RangedAggravation")>;

using ImmuneAttackDamage = SpecialKind<IndexOf(kSpecialKinds, "ImmuneAttackDamage")>;
using ImmuneSkillDamage = SpecialKind<IndexOf(kSpecialKinds, "ImmuneSkillDamage")>;
using ImmuneAttackAndSkillDamage = SpecialKind<IndexOf(kSpecialKinds, "ImmuneAttackAndSkillDamage")>;
using DodgeAttackDamage = SpecialKind<IndexOf(kSpecialKinds, "DodgeAttackDamage")>;
using DodgeSkillDamage = SpecialKind<IndexOf(kSpecialKinds, "DodgeSkillDamage")>;
using DodgeAttackAndSkillDamage = SpecialKind<IndexOf(kSpecialKinds, "DodgeAttackAndSkillDamage")>;
using DamageClamp = SpecialKind<IndexOf(kSpecialKinds, "DamageClamp")>;
using DamageClampInvalid = SpecialKind<IndexOf(kSpecialKinds, "DamageClampInvalid")>;
using LockHP = SpecialKind<IndexOf(kSpecialKinds, "LockHP")>;
using DamageThresholdGuard = SpecialKind<IndexOf(kSpecialKinds, "DamageThresholdGuard")>;
using InjuryInvalid = SpecialKind<IndexOf(kSpecialKinds, "InjuryInvalid")>;
using Mark = SpecialKind<IndexOf(kSpecialKinds, "Mark")>;
using ResistanceBuffMark = SpecialKind<IndexOf(kSpecialKinds, "ResistanceBuffMark")>;
using Stack = SpecialKind<IndexOf(kSpecialKinds, "Stack")>;
using SheetSkill = SpecialKind<IndexOf(kSpecialKinds, "SheetSkill")>;

}  // namespace Project::BattleModule::BuffKind
