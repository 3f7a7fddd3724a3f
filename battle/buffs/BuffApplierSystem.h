#pragma once

#include "battle/buffs/BuffSystem.h"
#include "battle/core/BuffComponents.h"
#include "platform/ecs/FilterBuilder.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

// The frame of an applier: its filter holds the request entities of its kind. Every request is
// handled once and its entity destroyed, whether it made a buff, was refused or had no target.
template <class Request, class Data, class Aggregate>
class BuffApplierSystem : public BuffSystem {
public:
    void Run(ecs::Systems&) final {
        for (const int e : *filter) {
            Apply(e, RequestPool->Get(e));
            world->DelEntity(e);
        }
    }

    ecs::Pool<Request>* RequestPool = nullptr;
    ecs::Pool<BuffDataHeader>* BuffDataHeaderPool = nullptr;
    ecs::Pool<Aggregate>* AggregatePool = nullptr;
    ecs::Pool<Data>* DataPool = nullptr;
    ecs::Pool<RemoveBuffFlag>* RemoveBuffFlagPool = nullptr;

protected:
    void InitPools() override {
        filter = &world->Filter<Request>().End(kFilterCapacity);
        RequestPool = &world->GetPool<Request>();
        BuffDataHeaderPool = &world->GetPool<BuffDataHeader>();
        AggregatePool = &world->GetPool<Aggregate>();
        DataPool = &world->GetPool<Data>();
        RemoveBuffFlagPool = &world->GetPool<RemoveBuffFlag>();
    }
    // Handles one request of the walk.
    virtual void Apply(int requestEntity, Request& request) = 0;

    // The target's aggregate, added when it has none.
    Aggregate& AggregateOf(int target) {
        return AggregatePool->Has(target) ? AggregatePool->Get(target) : AggregatePool->Add(target);
    }
};

}  // namespace Project::BattleModule
