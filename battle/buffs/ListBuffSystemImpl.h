#pragma once

// The definitions of the list buff systems, for the files that instantiate them.

#include "battle/buffs/BuffRules.h"
#include "battle/buffs/ListBuffSystem.h"
#include "battle/core/BattleHelper.h"
#include "battle/core/SharedData.h"
#include "battle/core/ecsExtension.h"
#include "platform/ecs/FilterBuilder.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

template <class Traits>
void AddListBuffSystem<Traits>::InitPools() {
    filter = &world->Filter<Request>().End(kFilterCapacity);
    RequestPool = &world->GetPool<Request>();
    BuffDataHeaderPool = &world->GetPool<BuffDataHeader>();
    AggregatePool = &world->GetPool<Aggregate>();
    DataPool = &world->GetPool<Data>();
    RemoveBuffFlagPool = &world->GetPool<RemoveBuffFlag>();
    extra.Init(*world);
}

template <class Traits>
void AddListBuffSystem<Traits>::Run(ecs::Systems&) {
    for (const int e : *filter) {
        Apply(RequestPool->Get(e));
        world->DelEntity(e);
    }
}

template <class Traits>
void AddListBuffSystem<Traits>::Apply(const Request& request) {
    const int target = request.targetEntity;
    if (!BattleHelper::IsEntityCharacterAndAlive(*world, target)) return;
    const BuffEffectType effect = Traits::Effect(request);
    if (BuffRules::IsRefused(*world, *sharedData, effect, target) || Traits::Refuses(*this, request)) return;

    Aggregate& aggregate = AggregatePool->Has(target) ? AggregatePool->Get(target) : AggregatePool->Add(target);
    BuffRules::AllocateLists(aggregate);
    const int g = world->NewEntity();
    aggregate.list->push_back(g);
    BuffDataHeader& header = BuffDataHeaderPool->Add(g);
    if constexpr (requires { request.sourceEntity; }) header.sourcer = request.sourceEntity;
    header.master = target;
    header.duration = request.duration;
    header.uniqueName = Traits::NameOf(request);
    header.effectType = effect;
    Data& data = DataPool->Add(g);
    Traits::Fill(data, request);
    Traits::Added(aggregate, header, data, *DataPool);
    if constexpr (Traits::kUniqueNames)
        BuffRules::TakeUniqueName(*aggregate.uniqueBuffs, header.uniqueName, g, *RemoveBuffFlagPool);
}

template <class Traits>
void RemoveListBuffSystem<Traits>::InitPools() {
    filter = &world->Filter<RemoveBuffFlag, BuffDataHeader, Data>().End(kFilterCapacity);
    BuffDataHeaderPool = &world->GetPool<BuffDataHeader>();
    AggregatePool = &world->GetPool<Aggregate>();
    DataPool = &world->GetPool<Data>();
}

template <class Traits>
void RemoveListBuffSystem<Traits>::Run(ecs::Systems&) {
    for (const int b : *filter) {
        const BuffDataHeader& header = BuffDataHeaderPool->Get(b);
        const int master = header.master;
        if (ecsExtension::IsEntityAlive(world, master) && AggregatePool->Has(master)) {
            Aggregate& aggregate = AggregatePool->Get(master);
            StringIntDictionary* uniqueBuffs = nullptr;
            if constexpr (Traits::kUniqueNames) uniqueBuffs = aggregate.uniqueBuffs;
            BuffRules::Forget(aggregate.list, uniqueBuffs, b, header.uniqueName);
            Traits::Removed(aggregate, header, DataPool->Get(b), *DataPool);
            if (aggregate.list == nullptr || aggregate.list->empty()) AggregatePool->Del(master);
        }
        world->DelEntity(b);
    }
}

}  // namespace Project::BattleModule
