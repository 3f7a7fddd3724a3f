/*
 * Keeps the running sums of stack and sheet-skill buffs. Each Added puts a buff's values under a
 * key and the matching Removed puts the same values in negated, so the stored data and key must
 * not change while the buff is in force.
 */
#include "battle/buffs/StackBuffSystems.h"

#include "battle/buffs/ListBuffSystemImpl.h"
#include "battle/core/SheetSkillKey.h"

namespace Project::BattleModule {

namespace {

// The key's sum (0 when missing) plus delta, in a map taken from its pool when missing.
void AddToKey(StringFloatDictionary*& sums, const std::string& key, float delta) {
    // The pointer is taken by reference, so the new map stays in the aggregate for later calls.
    if (sums == nullptr) sums = StringFloatDictionaryPool::Allocate();
    (*sums)[key] += delta;
}

}  // namespace

void StackTraits::Added(Aggregate& aggregate, const BuffDataHeader& header, const Data& data, const ecs::Pool<Data>&) {
    AddToKey(aggregate.stackValues, header.uniqueName, data.value);
}

// Stacks of 1 and 2 under one name sum to 3; removing the 2 leaves 1.
void StackTraits::Removed(Aggregate& aggregate, const BuffDataHeader& header, const Data& data, const ecs::Pool<Data>&) {
    AddToKey(aggregate.stackValues, header.uniqueName, -data.value);
}

void SheetSkillTraits::Fill(Data& data, const Request& request) {
    // The key is built once and kept with the buff, so adding and removing reach the same entry.
    data.increaseKey = SheetSkillKey::Of(request.skillOption, request.rowkey);
    data.increase_inner = request.increase_inner;
    data.increase_outer = request.increase_outer;
}

void SheetSkillTraits::Added(Aggregate& aggregate, const BuffDataHeader&, const Data& data, const ecs::Pool<Data>&) {
    AddToKey(aggregate.resultIncrease_inner, data.increaseKey, data.increase_inner);
    AddToKey(aggregate.resultIncrease_outer, data.increaseKey, data.increase_outer);
}

void SheetSkillTraits::Removed(Aggregate& aggregate, const BuffDataHeader&, const Data& data, const ecs::Pool<Data>&) {
    AddToKey(aggregate.resultIncrease_inner, data.increaseKey, -data.increase_inner);
    AddToKey(aggregate.resultIncrease_outer, data.increaseKey, -data.increase_outer);
}

template class AddListBuffSystem<StackTraits>;
template class RemoveListBuffSystem<StackTraits>;
template class AddListBuffSystem<SheetSkillTraits>;
template class RemoveListBuffSystem<SheetSkillTraits>;

}  // namespace Project::BattleModule
