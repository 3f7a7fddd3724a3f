/*
 * Keeps the aggregate's resultMinimumHP at the highest floor among the listed lock-HP buffs.
 * Joining can raise it directly, while leaving needs a fresh walk of the list. Either change
 * clears hasTriggered.
 */
#include "battle/buffs/LockHPBuffSystems.h"

#include "battle/buffs/ListBuffSystemImpl.h"

namespace Project::BattleModule {

void LockHPTraits::Added(Aggregate& aggregate, const BuffDataHeader&, const Data& data, const ecs::Pool<Data>&) {
    // A floor of 20 joining one of 50 leaves 50, even if it displaces that buff by name; the
    // result falls to 20 once the old buff is removed.
    if (data.minimumHP > aggregate.resultMinimumHP) aggregate.resultMinimumHP = data.minimumHP;
    aggregate.hasTriggered = false;
}

void LockHPTraits::Removed(Aggregate& aggregate, const BuffDataHeader&, const Data&, const ecs::Pool<Data>& dataPool) {
    bool first = true;
    float highest = 0.0f;
    if (aggregate.list != nullptr) {
        for (const int buff : *aggregate.list) {
            if (!dataPool.Has(buff)) continue;
            const float floor = dataPool.Get(buff).minimumHP;
            // The first floor is taken whatever its sign; an empty list gives 0.
            if (first || floor > highest) highest = floor;
            first = false;
        }
    }
    aggregate.resultMinimumHP = highest;
    aggregate.hasTriggered = false;
}

void LockHPTraits::EndNamedBuff(ecs::Pool<Aggregate>& aggregates, ecs::Pool<RemoveBuffFlag>& flags, int target,
                                const std::string& name) {
    if (name.empty() || !aggregates.Has(target)) return;
    const StringIntDictionary* names = aggregates.Get(target).uniqueBuffs;
    if (names == nullptr) return;
    // Flags only: the floor holds until the remover runs.
    if (const int* holder = names->get(name)) BuffRules::Flag(flags, *holder);
}

template class AddListBuffSystem<LockHPTraits>;
template class RemoveListBuffSystem<LockHPTraits>;

}  // namespace Project::BattleModule
