#include "battle/core/BattleHelper.h"

#include <cmath>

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

bool HasComponent(const ecs::World* world, int entity, std::type_index type) {
    const ecs::PoolBase* pool = world->FindPool(type);
    return pool != nullptr && pool->Has(entity);
}

}  // namespace

float BattleHelper::GetFighterMaxHP(const SharedData& sharedData, int fighter, ValueCombination combination) {
    const FighterProperty* property = FindProperty(sharedData, fighter);
    return property ? GetFighterMaxHP(sharedData, fighter, property->baseHP, combination) : 0.0f;
}

float BattleHelper::GetFighterMaxHP(const SharedData& sharedData, int fighter, float baseHP, ValueCombination combination) {
    const FighterProperty* p = FindProperty(sharedData, fighter);
    if (!p) return 0.0f;
    const float sheetValue = p->hpAdjust * baseHP + p->hpAdjustAdd;
    const float withExtras = p->propAdd_ExtraHP + sheetValue * (p->additionPropHP + 1.0f);
    return Combine(sheetValue, withExtras, ReadBuffParts(sharedData.BuffIncreaseHPPool, fighter), combination, false);
}

float BattleHelper::GetFighterATK(const SharedData& sharedData, int fighter, ValueCombination combination) {
    const FighterProperty* property = FindProperty(sharedData, fighter);
    return property ? GetFighterATK(sharedData, fighter, property->baseATK, combination) : 0.0f;
}

float BattleHelper::GetFighterATK(const SharedData& sharedData, int fighter, float baseATK, ValueCombination combination) {
    const FighterProperty* p = FindProperty(sharedData, fighter);
    if (!p) return 0.0f;
    const float sheetValue = p->atkAdjust * baseATK;
    const float withExtras = p->propAdd_ExtraATK + sheetValue * (p->additionPropATK + 1.0f);
    return Combine(sheetValue, withExtras, ReadBuffParts(sharedData.BuffIncreaseATKPool, fighter), combination, true);
}

float BattleHelper::GetFighterDEF(const SharedData& sharedData, int fighter, ValueCombination combination) {
    const FighterProperty* property = FindProperty(sharedData, fighter);
    return property ? GetFighterDEF(sharedData, fighter, property->baseDEF, combination) : 0.0f;
}

float BattleHelper::GetFighterDEF(const SharedData& sharedData, int fighter, float baseDEF, ValueCombination combination) {
    const FighterProperty* p = FindProperty(sharedData, fighter);
    if (!p) return 0.0f;
    const float sheetValue = p->defAdjust * baseDEF;
    const float withExtras = p->propAdd_ExtraDEF + sheetValue * (p->additionPropDEF + 1.0f);
    return Combine(sheetValue, withExtras, ReadBuffParts(sharedData.BuffIncreaseDEFPool, fighter), combination, true);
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
    const float unbuffed = p->propAdd_ExtraHP + (p->baseHP * p->hpAdjust + p->hpAdjustAdd) * (p->additionPropHP + 1.0f);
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
    return ecsExtension::IsEntityAlive(world, entity) && HasComponent(world, entity, typeid(TagCharacter));
}

bool BattleHelper::IsEntityFighterAndAlive(const ecs::World* world, int entity) {
    return ecsExtension::IsEntityAlive(world, entity) && HasComponent(world, entity, typeid(FighterTransform));
}

bool BattleHelper::IsEntityFighterAndDying(const ecs::World* world, int entity) {
    return ecsExtension::IsEntityAlive(world, entity) && HasComponent(world, entity, typeid(TagDying));
}

}  // namespace Project::BattleModule
