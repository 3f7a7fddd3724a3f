#include "battle/core/BuffComponents.h"

#include "battle/core/BuffDataStorageComponents.h"
#include "battle/core/SpecialBuffComponents.h"

namespace Project::BattleModule {

void RecycleBuffList(IntList*& list, StringIntDictionary*& uniqueBuffs) {
    RecycleField(list);
    RecycleField(uniqueBuffs);
}

void BuffDataHeader::AutoReset(BuffDataHeader& c) {
    c.master = -1;
    c.effectType = BuffEffectType::None;
}

void TargetEntities::AutoReset(TargetEntities& c) {
    RecycleField(c.Targets);
}

void BuffIncreaseResistance::AutoReset(BuffIncreaseResistance& c) {
    RecycleBuffList(c.list, c.uniqueBuffs);
    RecycleField(c.resultIncrease_inner);
    RecycleField(c.resultIncrease_outer);
}

void BuffDamageThresholdGuard::AutoReset(BuffDamageThresholdGuard& c) {
    c.currentDamageBudget = 0.0f;
    c.buffEntity = -1;
}

void BuffLockHP::AutoReset(BuffLockHP& c) {
    c.resultMinimumHP = 0.0f;
    c.hasTriggered = false;
    RecycleBuffList(c.list, c.uniqueBuffs);
}

void BuffMark::AutoReset(BuffMark& c) {
    RecycleBuffList(c.list, c.uniqueBuffs);
    c.markMask = 0;
}

void BuffInjuryInvalid::AutoReset(BuffInjuryInvalid& c) {
    RecycleBuffList(c.list, c.uniqueBuffs);
    c.typeMask = 0;
}

void BuffStack::AutoReset(BuffStack& c) {
    RecycleField(c.list);
    RecycleField(c.stackValues);
}

void BuffSheetSkill::AutoReset(BuffSheetSkill& c) {
    RecycleBuffList(c.list, c.uniqueBuffs);
    RecycleField(c.resultIncrease_inner);
    RecycleField(c.resultIncrease_outer);
}

void BuffDataStorage::AutoReset(BuffDataStorage& c) {
    RecycleField(c.storages);
}

void BuffDataStorageContent::AutoReset(BuffDataStorageContent& c) {
    RecycleField(c.fighterData);
}

void WriteBuffDataStorage::AutoReset(WriteBuffDataStorage& c) {
    RecycleField(c.dataFighter);
}

}  // namespace Project::BattleModule
