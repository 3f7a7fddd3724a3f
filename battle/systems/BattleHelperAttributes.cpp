#include "battle/systems/BattleHelper.h"

#include <cmath>
#include <optional>

#include "battle/core/SharedData.h"
#include "battle/core/ecsExtension.h"
#include "foundation/sheets/ExcelSheet.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

namespace {

struct BuffParts {
    float inner = 0.0f;
    float outer = 0.0f;
};

// The inner and outer sums of the fighter's aggregate; 0 and 0 without one.
template <class Aggregate>
BuffParts ReadBuffParts(ecs::Pool<Aggregate>* pool, int fighter) {
    if (pool == nullptr || !pool->Has(fighter)) return {};
    const Aggregate& aggregate = pool->Get(fighter);
    return {aggregate.resultIncrease_inner, aggregate.resultIncrease_outer};
}

const FighterProperty* FindProperty(const SharedData& sharedData, int fighter) {
    ecs::Pool<FighterProperty>* pool = sharedData.FighterPropertyPool;
    return pool != nullptr && pool->Has(fighter) ? &pool->Get(fighter) : nullptr;
}

// Combines sheet value S, base-with-extras E and the buff parts; floorAtZero raises the
// sheet-based results (not BuffOnly) to 0.
float Combine(float sheetValue, float withExtras, BuffParts buff, ValueCombination combination, bool floorAtZero) {
    float value = 0.0f;
    switch (combination) {
        case ValueCombination::All: value = (buff.outer + (buff.inner + 1.0f)) * withExtras; break;
        case ValueCombination::ExceptInnerBuff: value = (buff.outer + 1.0f) * withExtras; break;
        case ValueCombination::SheetDataOnly: value = sheetValue; break;
        case ValueCombination::BuffOnly: return buff.outer + buff.inner;
        default: return 0.0f;
    }
    return floorAtZero && value < 0.0f ? 0.0f : value;
}

// One row per stat of the sheet-based queries: the property fields of its formula, its buff
// aggregate's pool and whether the sheet-based results are raised to 0.
template <class Aggregate>
struct StatRow {
    float FighterProperty::*base;
    float FighterProperty::*adjust;
    float FighterProperty::*adjustAdd;  // null: no flat sheet addition
    float FighterProperty::*extra;
    float FighterProperty::*addition;
    ecs::Pool<Aggregate>* SharedData::*buffPool;
    bool floorAtZero;
};

constexpr StatRow<BuffIncreaseHP> kMaxHP{&FighterProperty::baseHP,          &FighterProperty::hpAdjust,
                                         &FighterProperty::hpAdjustAdd,     &FighterProperty::propAdd_ExtraHP,
                                         &FighterProperty::additionPropHP,  &SharedData::BuffIncreaseHPPool,
                                         false};
constexpr StatRow<BuffIncreaseATK> kATK{&FighterProperty::baseATK,         &FighterProperty::atkAdjust,
                                        nullptr,                           &FighterProperty::propAdd_ExtraATK,
                                        &FighterProperty::additionPropATK, &SharedData::BuffIncreaseATKPool,
                                        true};
constexpr StatRow<BuffIncreaseDEF> kDEF{&FighterProperty::baseDEF,         &FighterProperty::defAdjust,
                                        nullptr,                           &FighterProperty::propAdd_ExtraDEF,
                                        &FighterProperty::additionPropDEF, &SharedData::BuffIncreaseDEFPool,
                                        true};

// The stat's sheet value S = adjust * base (+ adjustAdd) and its value with extras
// E = extra + S * (addition + 1), from the given base.
template <class Aggregate>
void SheetValues(const StatRow<Aggregate>& row, const FighterProperty& p, float base, float& sheetValue,
                 float& withExtras) {
    sheetValue = p.*row.adjust * base;
    if (row.adjustAdd) sheetValue += p.*row.adjustAdd;
    withExtras = p.*row.extra + sheetValue * (p.*row.addition + 1.0f);
}

// The stat of the fighter from its own base or the one given; 0 without a FighterProperty.
template <class Aggregate>
float QueryStat(const StatRow<Aggregate>& row, const SharedData& sharedData, int fighter, std::optional<float> base,
                ValueCombination combination) {
    const FighterProperty* p = FindProperty(sharedData, fighter);
    if (!p) return 0.0f;
    float sheetValue = 0.0f;
    float withExtras = 0.0f;
    SheetValues(row, *p, base.value_or(p->*row.base), sheetValue, withExtras);
    return Combine(sheetValue, withExtras, ReadBuffParts(sharedData.*row.buffPool, fighter), combination,
                   row.floorAtZero);
}

// Reads the move-speed bounds once per run. Without a sheet the bounds count as 0 for this
// call only, so that a sheet set later is still read.
void EnsureMoveSpeedBounds(const SharedData& sharedData, float& lower, float& upper) {
    if (BattleHelper::moveSpeedMin == -1.0f) {
        if (!sharedData.parameterSheet) {
            lower = 0.0f;
            upper = 0.0f;
            return;
        }
        BattleHelper::moveSpeedMin = sharedData.parameterSheet->GetFloat("move_speed_min", "value_float");
        BattleHelper::moveSpeedMax = sharedData.parameterSheet->GetFloat("move_speed_max", "value_float");
    }
    lower = BattleHelper::moveSpeedMin;
    upper = BattleHelper::moveSpeedMax;
}

template <class T>
bool HasComponent(const ecs::World* world, int entity) {
    const ecs::PoolBase* pool = world->FindPool<T>();
    return pool != nullptr && pool->Has(entity);
}

}  // namespace

float BattleHelper::GetFighterMaxHP(const SharedData& sharedData, int fighter, ValueCombination combination) {
    return QueryStat(kMaxHP, sharedData, fighter, std::nullopt, combination);
}

float BattleHelper::GetFighterMaxHP(const SharedData& sharedData, int fighter, float baseHP, ValueCombination combination) {
    return QueryStat(kMaxHP, sharedData, fighter, baseHP, combination);
}

float BattleHelper::GetFighterATK(const SharedData& sharedData, int fighter, ValueCombination combination) {
    return QueryStat(kATK, sharedData, fighter, std::nullopt, combination);
}

float BattleHelper::GetFighterATK(const SharedData& sharedData, int fighter, float baseATK, ValueCombination combination) {
    return QueryStat(kATK, sharedData, fighter, baseATK, combination);
}

float BattleHelper::GetFighterDEF(const SharedData& sharedData, int fighter, ValueCombination combination) {
    return QueryStat(kDEF, sharedData, fighter, std::nullopt, combination);
}

float BattleHelper::GetFighterDEF(const SharedData& sharedData, int fighter, float baseDEF, ValueCombination combination) {
    return QueryStat(kDEF, sharedData, fighter, baseDEF, combination);
}

float BattleHelper::GetFighterMoveSpeed(const SharedData& sharedData, int fighter, ValueCombination combination) {
    // The bounds are read on the first query of the run, whatever its combination.
    float lower = 0.0f;
    float upper = 0.0f;
    EnsureMoveSpeedBounds(sharedData, lower, upper);
    const FighterProperty* p = FindProperty(sharedData, fighter);
    if (!p) return 0.0f;
    const BuffParts buff = ReadBuffParts(sharedData.BuffIncreaseMoveSpeedPool, fighter);
    float factor = 0.0f;
    switch (combination) {
        case ValueCombination::All: factor = (buff.inner + 1.0f) + buff.outer; break;
        case ValueCombination::ExceptInnerBuff: factor = buff.outer + 1.0f; break;
        case ValueCombination::SheetDataOnly: return p->moveSpeed;
        case ValueCombination::BuffOnly: return buff.outer + buff.inner;
        default: return 0.0f;
    }
    // The factor is clamped, not the speed; written so that lower > upper still gives a value.
    if (factor < lower) {
        factor = lower;
    } else if (factor > upper) {
        factor = upper;
    }
    return p->moveSpeed * factor;
}

void BattleHelper::SetFighterHPVariation(const SharedData& sharedData, int fighter, float beforeIncrease,
                                         float afterIncrease) {
    const FighterProperty* p = FindProperty(sharedData, fighter);
    ecs::Pool<FighterValue>* values = sharedData.FighterValuePool;
    if (!p || values == nullptr || !values->Has(fighter)) return;
    FighterValue& value = values->Get(fighter);
    float sheetHP = 0.0f;
    float unbuffed = 0.0f;
    SheetValues(kMaxHP, *p, p->baseHP, sheetHP, unbuffed);
    const float previousMax = (beforeIncrease + 1.0f) * unbuffed;
    // Without a positive old maximum (an HP-buff total of -1 or below, a base of 0, or a value
    // that is not a number) there is no ratio to keep: the HP stays rather than turning NaN or
    // changing sign.
    if (!(previousMax > 0.0f) || !std::isfinite(previousMax)) return;
    float hp = ((afterIncrease + 1.0f) * unbuffed) * (value.currentHP / previousMax);
    if (hp > 0.0f && hp < 1.0f) hp = 1.0f;
    value.currentHP = hp;
}

bool BattleHelper::IsEntityCharacterAndAlive(const ecs::World* world, int entity) {
    return ecsExtension::IsEntityAlive(world, entity) && HasComponent<TagCharacter>(world, entity);
}

bool BattleHelper::IsEntityFighterAndAlive(const ecs::World* world, int entity) {
    return ecsExtension::IsEntityAlive(world, entity) && HasComponent<FighterTransform>(world, entity);
}

bool BattleHelper::IsEntityFighterAndDying(const ecs::World* world, int entity) {
    return ecsExtension::IsEntityAlive(world, entity) && HasComponent<TagDying>(world, entity);
}

}  // namespace Project::BattleModule
