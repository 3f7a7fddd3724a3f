#pragma once

#include <string>

#include "battle/core/BuffComponents.h"

// The special buff kinds other than dodge and immune, and the resistance mark.

namespace Project::BattleModule {

// The bounds of a damage clamp, shared by its request and its data.
struct DamageClampBounds {
    bool useVariableMax = false;
    VariableOption variableMax = VariableOption::CurrentHP;
    float multiplierMax = 0.0f;
    float constantMax = 0.0f;
    bool useVariableMin = false;
    VariableOption variableMin = VariableOption::CurrentHP;
    float multiplierMin = 0.0f;
    float constantMin = 0.0f;
};

struct AddBuffDamageClamp : DamageClampBounds {
    int sourceEntity = 0;
    int targetEntity = 0;
    float duration = 0.0f;
    std::string uniqueName;
};

struct BuffDamageClampData : DamageClampBounds {};

using BuffDamageClamp = BuffEntityList<BuffKind::DamageClamp>;

struct AddBuffDamageClampInvalid {
    int sourceEntity = 0;
    int targetEntity = 0;
    float duration = 0.0f;
    std::string uniqueName;
};

struct BuffDamageClampInvalidData {};

using BuffDamageClampInvalid = BuffEntityList<BuffKind::DamageClampInvalid>;

struct AddBuffDamageThresholdGuard {
    int sourceEntity = 0;
    int targetEntity = 0;
    // 0 cancels the current guard.
    float duration = 0.0f;
    float damageThreshold = 0.0f;
    bool resetProgress = false;
};

struct BuffDamageThresholdGuardData {
    float damageThreshold = 0.0f;
};

// One guard at a time on a fighter.
struct BuffDamageThresholdGuard {
    float currentDamageBudget = 0.0f;
    // The guard's buff entity.
    int buffEntity = -1;

    static void AutoReset(BuffDamageThresholdGuard& c);
};

struct AddBuffLockHP {
    int sourceEntity = 0;
    int targetEntity = 0;
    // 0 only ends the buff named uniqueName.
    float duration = 0.0f;
    std::string uniqueName;
    float minimumHP = 0.0f;
};

struct BuffLockHPData {
    float minimumHP = 0.0f;
};

struct BuffLockHP {
    // Largest active minimumHP.
    float resultMinimumHP = 0.0f;
    // Set when the floor held HP up.
    bool hasTriggered = false;
    IntList* list = nullptr;
    StringIntDictionary* uniqueBuffs = nullptr;

    static void AutoReset(BuffLockHP& c);
};

// Request of a kind whose buff carries one bit value (mark, injury invalid).
template <class Kind>
struct AddBuffMaskRequest {
    int sourceEntity = 0;
    int targetEntity = 0;
    float duration = 0.0f;
    std::string uniqueName;
    int value = 0;
};

template <class Kind>
struct BuffMaskData {
    int value = 0;
};

using AddBuffMark = AddBuffMaskRequest<BuffKind::Mark>;
// A BuffMarkStatus bit value.
using BuffMarkData = BuffMaskData<BuffKind::Mark>;
using AddBuffInjuryInvalid = AddBuffMaskRequest<BuffKind::InjuryInvalid>;
// An InjuryInvalid bit value.
using BuffInjuryInvalidData = BuffMaskData<BuffKind::InjuryInvalid>;

struct BuffMark {
    // OR of the active values.
    int markMask = 0;
    IntList* list = nullptr;
    StringIntDictionary* uniqueBuffs = nullptr;

    static void AutoReset(BuffMark& c);
};

struct BuffInjuryInvalid {
    // OR of the active values.
    int typeMask = 0;
    IntList* list = nullptr;
    StringIntDictionary* uniqueBuffs = nullptr;

    static void AutoReset(BuffInjuryInvalid& c);
};

struct AddResistanceBuffMark {
    int sourceEntity = 0;
    int targetEntity = 0;
    float duration = 0.0f;
    std::string uniqueName;
    int value = 0;
    BuffMarkCheckOption checkOption = BuffMarkCheckOption::Any;
};

struct ResistanceBuffMarkData {
    // BuffMarkStatus bits.
    int value = 0;
    BuffMarkCheckOption checkOption = BuffMarkCheckOption::Any;
};

using ResistanceBuffMark = BuffEntityList<BuffKind::ResistanceBuffMark>;

struct AddBuffStack {
    int targetEntity = 0;
    float duration = 0.0f;
    // Also the buff's name and the counter key.
    std::string stackName;
    float stackValue = 0.0f;
};

struct BuffStackData {
    float value = 0.0f;
};

struct BuffStack {
    IntList* list = nullptr;
    // Stack name -> summed value; pooled.
    StringFloatDictionary* stackValues = nullptr;

    static void AutoReset(BuffStack& c);
};

struct AddBuffSheetSkill {
    int targetEntity = 0;
    float duration = 0.0f;
    std::string uniqueName;
    SkillOption skillOption = SkillOption::Skill01;
    // A column of the skill row.
    std::string rowkey;
    float increase_inner = 0.0f;
    float increase_outer = 0.0f;
};

struct BuffSheetSkillData {
    // "{SkillOption name}_{rowkey}", e.g. Skill01_cooldown.
    std::string increaseKey;
    float increase_inner = 0.0f;
    float increase_outer = 0.0f;
};

struct BuffSheetSkill {
    // increaseKey -> summed value; pooled.
    StringFloatDictionary* resultIncrease_inner = nullptr;
    StringFloatDictionary* resultIncrease_outer = nullptr;
    IntList* list = nullptr;
    StringIntDictionary* uniqueBuffs = nullptr;

    static void AutoReset(BuffSheetSkill& c);
};

}  // namespace Project::BattleModule
