/*
 * Sums resistance buffs per type, with inner and outer values in separate maps. Take undoes Add by
 * adding the negated values.
 */
#include "battle/buffs/ValueBuffParts.h"

namespace Project::BattleModule {

namespace {

// A key's sum, 0 when the key is missing, plus delta; the key stays even at 0.
void AddToKey(IntFloatDictionary* sums, int key, float delta) {
    // A missing map is skipped, so taking from an aggregate without maps does nothing.
    if (sums != nullptr) (*sums)[key] += delta;
}

}  // namespace

void ResistanceParts::Fill(Data& data, const Request& request) {
    data.type = request.type;
    data.increase_inner = request.increase_inner;
    data.increase_outer = request.increase_outer;
}

void ResistanceParts::Add(Aggregate& aggregate, const Data& data) {
    // Both maps must exist before AddToKey, which would otherwise drop the values silently.
    if (aggregate.resultIncrease_inner == nullptr) aggregate.resultIncrease_inner = IntFloatDictionaryPool::Allocate();
    if (aggregate.resultIncrease_outer == nullptr) aggregate.resultIncrease_outer = IntFloatDictionaryPool::Allocate();
    AddToKey(aggregate.resultIncrease_inner, data.type, data.increase_inner);
    AddToKey(aggregate.resultIncrease_outer, data.type, data.increase_outer);
}

// With 0.2 and 0.1 under one type, taking the 0.1 leaves about 0.2; other types are untouched.
void ResistanceParts::Take(Aggregate& aggregate, const Data& data, const ecs::Pool<Data>&) {
    AddToKey(aggregate.resultIncrease_inner, data.type, -data.increase_inner);
    AddToKey(aggregate.resultIncrease_outer, data.type, -data.increase_outer);
}

}  // namespace Project::BattleModule
