#pragma once

#include <set>
#include <string>

#include "battle/core/BuffEnums.h"
#include "battle/core/BuffKinds.h"
#include "battle/core/ContainerPools.h"

// The buff entity's records, the shapes shared by many buff kinds, and the stat, dodge and
// immune kinds made from them. A kind's records are distinct types because each shape is a
// template over the kind's tag.

namespace Project::BattleModule {

// On every buff entity.
struct BuffDataHeader {
    // The fighter that cast the buff; written only by kinds whose request has a source.
    int sourcer = 0;
    // The fighter the buff acts on; a multi-target buff names its own entity.
    int master = -1;
    // Seconds left; a negative duration never ends.
    float duration = 0.0f;
    // A newer buff of the same name on a fighter replaces the older one.
    std::string uniqueName;
    BuffEffectType effectType = BuffEffectType::None;

    // Leaves sourcer, duration and uniqueName as the previous owner left them.
    static void AutoReset(BuffDataHeader& c);
};

// Multi-target buffs: the fighters the buff acts on.
struct TargetEntities {
    IntList* Targets = nullptr;

    static void AutoReset(TargetEntities& c);
};

// Multi-target buffs: take the buff off these targets only.
struct RemoveEntities {
    std::set<int> RemoveTargets;
};

// Remove this buff in this tick.
struct RemoveBuffFlag {};

// Gives an aggregate's buff list and name map back to their pools.
void RecycleBuffList(IntList*& list, StringIntDictionary*& uniqueBuffs);

// Request of a stat kind with summed or largest values.
template <class Kind>
struct AddBuffIncreaseRequest {
    int targetEntity = 0;
    float duration = 0.0f;
    std::string uniqueName;
    float increase_inner = 0.0f;
    float increase_outer = 0.0f;
};

template <class Kind>
struct BuffIncreaseData {
    float increase_inner = 0.0f;
    float increase_outer = 0.0f;
};

// Aggregate that sums the active buffs' values.
template <class Kind>
struct BuffIncreaseSum {
    float resultIncrease_inner = 0.0f;
    float resultIncrease_outer = 0.0f;
    IntList* list = nullptr;
    StringIntDictionary* uniqueBuffs = nullptr;

    static void AutoReset(BuffIncreaseSum& c) {
        c.resultIncrease_inner = 0.0f;
        c.resultIncrease_outer = 0.0f;
        RecycleBuffList(c.list, c.uniqueBuffs);
    }
};

// Aggregate that keeps the largest of the active buffs' values (0 when none).
template <class Kind>
struct BuffIncreaseMax {
    float maxIncrease_inner = 0.0f;
    float maxIncrease_outer = 0.0f;
    IntList* list = nullptr;
    StringIntDictionary* uniqueBuffs = nullptr;

    static void AutoReset(BuffIncreaseMax& c) {
        c.maxIncrease_inner = 0.0f;
        c.maxIncrease_outer = 0.0f;
        RecycleBuffList(c.list, c.uniqueBuffs);
    }
};

template <class Kind>
struct AddBuffProbabilityRequest {
    int targetEntity = 0;
    float duration = 0.0f;
    std::string uniqueName;
    float probability_inner = 0.0f;
    float probability_outer = 0.0f;
};

template <class Kind>
struct BuffProbabilityData {
    float probability_inner = 0.0f;
    float probability_outer = 0.0f;
};

template <class Kind>
struct BuffProbabilitySum {
    float resultProbability_inner = 0.0f;
    float resultProbability_outer = 0.0f;
    IntList* list = nullptr;
    StringIntDictionary* uniqueBuffs = nullptr;

    static void AutoReset(BuffProbabilitySum& c) {
        c.resultProbability_inner = 0.0f;
        c.resultProbability_outer = 0.0f;
        RecycleBuffList(c.list, c.uniqueBuffs);
    }
};

template <class Kind>
struct AddBuffCountRequest {
    int targetEntity = 0;
    float duration = 0.0f;
    std::string uniqueName;
    int buffCount_inner = 0;
    int buffCount_outer = 0;
};

// Hits still absorbed.
template <class Kind>
struct BuffCountData {
    int count_inner = 0;
    int count_outer = 0;
};

// Aggregate that only lists the active buffs.
template <class Kind>
struct BuffEntityList {
    IntList* list = nullptr;
    StringIntDictionary* uniqueBuffs = nullptr;

    static void AutoReset(BuffEntityList& c) { RecycleBuffList(c.list, c.uniqueBuffs); }
};

// Stat kinds: the request AddBuffIncrease<T>, the buff entity's BuffIncrease<T>Data and the
// fighter's aggregate BuffIncrease<T>.
using AddBuffIncreaseATK = AddBuffIncreaseRequest<BuffKind::ATK>;
using BuffIncreaseATKData = BuffIncreaseData<BuffKind::ATK>;
using BuffIncreaseATK = BuffIncreaseSum<BuffKind::ATK>;
using AddBuffIncreaseDEF = AddBuffIncreaseRequest<BuffKind::DEF>;
using BuffIncreaseDEFData = BuffIncreaseData<BuffKind::DEF>;
using BuffIncreaseDEF = BuffIncreaseSum<BuffKind::DEF>;
using AddBuffIncreaseHP = AddBuffIncreaseRequest<BuffKind::HP>;
using BuffIncreaseHPData = BuffIncreaseData<BuffKind::HP>;
using BuffIncreaseHP = BuffIncreaseSum<BuffKind::HP>;
using AddBuffIncreaseMoveSpeed = AddBuffIncreaseRequest<BuffKind::MoveSpeed>;
using BuffIncreaseMoveSpeedData = BuffIncreaseData<BuffKind::MoveSpeed>;
using BuffIncreaseMoveSpeed = BuffIncreaseSum<BuffKind::MoveSpeed>;
using AddBuffIncreaseAttack = AddBuffIncreaseRequest<BuffKind::Attack>;
using BuffIncreaseAttackData = BuffIncreaseData<BuffKind::Attack>;
using BuffIncreaseAttack = BuffIncreaseSum<BuffKind::Attack>;
using AddBuffIncreaseAttackSpeed = AddBuffIncreaseRequest<BuffKind::AttackSpeed>;
using BuffIncreaseAttackSpeedData = BuffIncreaseData<BuffKind::AttackSpeed>;
using BuffIncreaseAttackSpeed = BuffIncreaseSum<BuffKind::AttackSpeed>;
using AddBuffIncreaseAttackCritical = AddBuffIncreaseRequest<BuffKind::AttackCritical>;
using BuffIncreaseAttackCriticalData = BuffIncreaseData<BuffKind::AttackCritical>;
using BuffIncreaseAttackCritical = BuffIncreaseSum<BuffKind::AttackCritical>;
using AddBuffIncreaseAttackCriticalDamage = AddBuffIncreaseRequest<BuffKind::AttackCriticalDamage>;
using BuffIncreaseAttackCriticalDamageData = BuffIncreaseData<BuffKind::AttackCriticalDamage>;
using BuffIncreaseAttackCriticalDamage = BuffIncreaseMax<BuffKind::AttackCriticalDamage>;
using AddBuffIncreaseSkill = AddBuffIncreaseRequest<BuffKind::Skill>;
using BuffIncreaseSkillData = BuffIncreaseData<BuffKind::Skill>;
using BuffIncreaseSkill = BuffIncreaseSum<BuffKind::Skill>;
using AddBuffIncreaseSkillCritical = AddBuffIncreaseRequest<BuffKind::SkillCritical>;
using BuffIncreaseSkillCriticalData = BuffIncreaseData<BuffKind::SkillCritical>;
using BuffIncreaseSkillCritical = BuffIncreaseSum<BuffKind::SkillCritical>;
using AddBuffIncreaseSkillCriticalDamage = AddBuffIncreaseRequest<BuffKind::SkillCriticalDamage>;
using BuffIncreaseSkillCriticalDamageData = BuffIncreaseData<BuffKind::SkillCriticalDamage>;
using BuffIncreaseSkillCriticalDamage = BuffIncreaseMax<BuffKind::SkillCriticalDamage>;
using AddBuffIncreaseReceiveHeal = AddBuffIncreaseRequest<BuffKind::ReceiveHeal>;
using BuffIncreaseReceiveHealData = BuffIncreaseData<BuffKind::ReceiveHeal>;
using BuffIncreaseReceiveHeal = BuffIncreaseSum<BuffKind::ReceiveHeal>;
using AddBuffIncreaseAttackMitigation = AddBuffIncreaseRequest<BuffKind::AttackMitigation>;
using BuffIncreaseAttackMitigationData = BuffIncreaseData<BuffKind::AttackMitigation>;
using BuffIncreaseAttackMitigation = BuffIncreaseSum<BuffKind::AttackMitigation>;
using AddBuffIncreaseAttackMeleeMitigation = AddBuffIncreaseRequest<BuffKind::AttackMeleeMitigation>;
using BuffIncreaseAttackMeleeMitigationData = BuffIncreaseData<BuffKind::AttackMeleeMitigation>;
using BuffIncreaseAttackMeleeMitigation = BuffIncreaseSum<BuffKind::AttackMeleeMitigation>;
using AddBuffIncreaseAttackRangedMitigation = AddBuffIncreaseRequest<BuffKind::AttackRangedMitigation>;
using BuffIncreaseAttackRangedMitigationData = BuffIncreaseData<BuffKind::AttackRangedMitigation>;
using BuffIncreaseAttackRangedMitigation = BuffIncreaseSum<BuffKind::AttackRangedMitigation>;
using AddBuffIncreaseSkillMitigation = AddBuffIncreaseRequest<BuffKind::SkillMitigation>;
using BuffIncreaseSkillMitigationData = BuffIncreaseData<BuffKind::SkillMitigation>;
using BuffIncreaseSkillMitigation = BuffIncreaseSum<BuffKind::SkillMitigation>;
using AddBuffIncreaseSkillMeleeMitigation = AddBuffIncreaseRequest<BuffKind::SkillMeleeMitigation>;
using BuffIncreaseSkillMeleeMitigationData = BuffIncreaseData<BuffKind::SkillMeleeMitigation>;
using BuffIncreaseSkillMeleeMitigation = BuffIncreaseSum<BuffKind::SkillMeleeMitigation>;
using AddBuffIncreaseSkillRangedMitigation = AddBuffIncreaseRequest<BuffKind::SkillRangedMitigation>;
using BuffIncreaseSkillRangedMitigationData = BuffIncreaseData<BuffKind::SkillRangedMitigation>;
using BuffIncreaseSkillRangedMitigation = BuffIncreaseSum<BuffKind::SkillRangedMitigation>;
using AddBuffIncreaseMeleeMitigation = AddBuffIncreaseRequest<BuffKind::MeleeMitigation>;
using BuffIncreaseMeleeMitigationData = BuffIncreaseData<BuffKind::MeleeMitigation>;
using BuffIncreaseMeleeMitigation = BuffIncreaseSum<BuffKind::MeleeMitigation>;
using AddBuffIncreaseRangedMitigation = AddBuffIncreaseRequest<BuffKind::RangedMitigation>;
using BuffIncreaseRangedMitigationData = BuffIncreaseData<BuffKind::RangedMitigation>;
using BuffIncreaseRangedMitigation = BuffIncreaseSum<BuffKind::RangedMitigation>;
using AddBuffIncreaseAttackAggravation = AddBuffIncreaseRequest<BuffKind::AttackAggravation>;
using BuffIncreaseAttackAggravationData = BuffIncreaseData<BuffKind::AttackAggravation>;
using BuffIncreaseAttackAggravation = BuffIncreaseSum<BuffKind::AttackAggravation>;
using AddBuffIncreaseAttackMeleeAggravation = AddBuffIncreaseRequest<BuffKind::AttackMeleeAggravation>;
using BuffIncreaseAttackMeleeAggravationData = BuffIncreaseData<BuffKind::AttackMeleeAggravation>;
using BuffIncreaseAttackMeleeAggravation = BuffIncreaseSum<BuffKind::AttackMeleeAggravation>;
using AddBuffIncreaseAttackRangedAggravation = AddBuffIncreaseRequest<BuffKind::AttackRangedAggravation>;
using BuffIncreaseAttackRangedAggravationData = BuffIncreaseData<BuffKind::AttackRangedAggravation>;
using BuffIncreaseAttackRangedAggravation = BuffIncreaseSum<BuffKind::AttackRangedAggravation>;
using AddBuffIncreaseSkillAggravation = AddBuffIncreaseRequest<BuffKind::SkillAggravation>;
using BuffIncreaseSkillAggravationData = BuffIncreaseData<BuffKind::SkillAggravation>;
using BuffIncreaseSkillAggravation = BuffIncreaseSum<BuffKind::SkillAggravation>;
using AddBuffIncreaseSkillMeleeAggravation = AddBuffIncreaseRequest<BuffKind::SkillMeleeAggravation>;
using BuffIncreaseSkillMeleeAggravationData = BuffIncreaseData<BuffKind::SkillMeleeAggravation>;
using BuffIncreaseSkillMeleeAggravation = BuffIncreaseSum<BuffKind::SkillMeleeAggravation>;
using AddBuffIncreaseSkillRangedAggravation = AddBuffIncreaseRequest<BuffKind::SkillRangedAggravation>;
using BuffIncreaseSkillRangedAggravationData = BuffIncreaseData<BuffKind::SkillRangedAggravation>;
using BuffIncreaseSkillRangedAggravation = BuffIncreaseSum<BuffKind::SkillRangedAggravation>;
using AddBuffIncreaseMeleeAggravation = AddBuffIncreaseRequest<BuffKind::MeleeAggravation>;
using BuffIncreaseMeleeAggravationData = BuffIncreaseData<BuffKind::MeleeAggravation>;
using BuffIncreaseMeleeAggravation = BuffIncreaseSum<BuffKind::MeleeAggravation>;
using AddBuffIncreaseRangedAggravation = AddBuffIncreaseRequest<BuffKind::RangedAggravation>;
using BuffIncreaseRangedAggravationData = BuffIncreaseData<BuffKind::RangedAggravation>;
using BuffIncreaseRangedAggravation = BuffIncreaseSum<BuffKind::RangedAggravation>;

// Dodge and immune kinds: AddBuff<S>, Buff<S>Data, Buff<S>.
using AddBuffDodgeAttackDamage = AddBuffProbabilityRequest<BuffKind::DodgeAttackDamage>;
using BuffDodgeAttackDamageData = BuffProbabilityData<BuffKind::DodgeAttackDamage>;
using BuffDodgeAttackDamage = BuffProbabilitySum<BuffKind::DodgeAttackDamage>;
using AddBuffDodgeSkillDamage = AddBuffProbabilityRequest<BuffKind::DodgeSkillDamage>;
using BuffDodgeSkillDamageData = BuffProbabilityData<BuffKind::DodgeSkillDamage>;
using BuffDodgeSkillDamage = BuffProbabilitySum<BuffKind::DodgeSkillDamage>;
using AddBuffDodgeAttackAndSkillDamage = AddBuffProbabilityRequest<BuffKind::DodgeAttackAndSkillDamage>;
using BuffDodgeAttackAndSkillDamageData = BuffProbabilityData<BuffKind::DodgeAttackAndSkillDamage>;
using BuffDodgeAttackAndSkillDamage = BuffProbabilitySum<BuffKind::DodgeAttackAndSkillDamage>;
using AddBuffImmuneAttackDamage = AddBuffCountRequest<BuffKind::ImmuneAttackDamage>;
using BuffImmuneAttackDamageData = BuffCountData<BuffKind::ImmuneAttackDamage>;
using BuffImmuneAttackDamage = BuffEntityList<BuffKind::ImmuneAttackDamage>;
using AddBuffImmuneSkillDamage = AddBuffCountRequest<BuffKind::ImmuneSkillDamage>;
using BuffImmuneSkillDamageData = BuffCountData<BuffKind::ImmuneSkillDamage>;
using BuffImmuneSkillDamage = BuffEntityList<BuffKind::ImmuneSkillDamage>;
using AddBuffImmuneAttackAndSkillDamage = AddBuffCountRequest<BuffKind::ImmuneAttackAndSkillDamage>;
using BuffImmuneAttackAndSkillDamageData = BuffCountData<BuffKind::ImmuneAttackAndSkillDamage>;
using BuffImmuneAttackAndSkillDamage = BuffEntityList<BuffKind::ImmuneAttackAndSkillDamage>;

// Resistance: values per resistance key.
struct AddBuffIncreaseResistance {
    int targetEntity = 0;
    float duration = 0.0f;
    std::string uniqueName;
    // A resistance key.
    int type = 0;
    float increase_inner = 0.0f;
    float increase_outer = 0.0f;
};

struct BuffIncreaseResistanceData {
    int type = 0;
    float increase_inner = 0.0f;
    float increase_outer = 0.0f;
};

struct BuffIncreaseResistance {
    // Resistance key -> summed value; pooled.
    IntFloatDictionary* resultIncrease_inner = nullptr;
    IntFloatDictionary* resultIncrease_outer = nullptr;
    IntList* list = nullptr;
    StringIntDictionary* uniqueBuffs = nullptr;

    static void AutoReset(BuffIncreaseResistance& c);
};

// Shield: applied at once, with no buff entity.
struct AddBuffIncreaseShield {
    int targetEntity = 0;
    float increase_inner = 0.0f;
    float increase_outer = 0.0f;
    // The value is a fraction of max HP.
    bool userHpPercent = false;
};

}  // namespace Project::BattleModule
