#pragma once

#include "battle/buffs/BuffSystem.h"
#include "battle/core/BuffComponents.h"
#include "platform/ecs/FilterBuilder.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

// The frame of a remover: its filter holds the flagged buff entities of its kind, each taken
// off its fighters and, unless it lives on for some of them, destroyed.
template <class Data, class Aggregate>
class BuffRemoverSystem : public BuffSystem {
public:
    void Run(ecs::Systems&) final {
        for (const int b : *filter) {
            if (Remove(b, BuffDataHeaderPool->Get(b), DataPool->Get(b))) world->DelEntity(b);
        }
    }

    ecs::Pool<BuffDataHeader>* BuffDataHeaderPool = nullptr;
    ecs::Pool<Aggregate>* AggregatePool = nullptr;
    ecs::Pool<Data>* DataPool = nullptr;

protected:
    void InitPools() override {
        filter = &world->Filter<RemoveBuffFlag, BuffDataHeader, Data>().End(kFilterCapacity);
        BuffDataHeaderPool = &world->GetPool<BuffDataHeader>();
        AggregatePool = &world->GetPool<Aggregate>();
        DataPool = &world->GetPool<Data>();
    }
    // Takes the buff off; true when its entity is to be destroyed.
    virtual bool Remove(int buffEntity, const BuffDataHeader& header, const Data& data) = 0;
};

}  // namespace Project::BattleModule
