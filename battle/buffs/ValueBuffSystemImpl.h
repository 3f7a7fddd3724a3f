#pragma once

// The definitions of the value buff systems, for the files that instantiate them.

#include <algorithm>

#include "battle/buffs/BuffRules.h"
#include "battle/buffs/ValueBuffSystem.h"
#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"

namespace Project::BattleModule {

template <class Traits>
void AddValueBuffSystem<Traits>::InitPools() {
    Base::InitPools();
    TargetEntitiesPool = &this->world->template GetPool<TargetEntities>();
    hook.Init(*this->world);
}

template <class Traits>
void AddValueBuffSystem<Traits>::Apply(int e, Request& request) {
    ecs::World& world = *this->world;
    BuffEffectType effect = BuffRules::EffectOfValue(Traits::EffectValue(request));
    if constexpr (Traits::kRule == EffectRule::Inverted) effect = BuffRules::Inverse(effect);
    const bool listed = TargetEntitiesPool->Has(e);
    if (!listed && BuffRules::IsRefused(world, *this->sharedData, effect, request.targetEntity)) return;

    const int g = world.NewEntity();
    BuffDataHeader& header = this->BuffDataHeaderPool->Add(g);
    Data& data = this->DataPool->Add(g);
    header.duration = request.duration;
    header.uniqueName = request.uniqueName;
    header.effectType = effect;
    Traits::Fill(data, request);
    if (!listed) {
        header.master = request.targetEntity;
        AddOneBuff(request.targetEntity, g, header.uniqueName, data);
        return;
    }

    // The request's list becomes the buff's own, less the refused targets.
    IntList* targets = TargetEntitiesPool->Get(e).Targets;
    refused.clear();
    if (targets != nullptr) {
        for (const int t : *targets) {
            if (BuffRules::IsRefused(world, *this->sharedData, effect, t)) refused.push_back(t);
            else AddOneBuff(t, g, header.uniqueName, data);
        }
        std::erase_if(*targets, [this](int t) { return std::find(refused.begin(), refused.end(), t) != refused.end(); });
    }
    if (targets == nullptr || targets->empty()) BuffRules::Flag(*this->RemoveBuffFlagPool, g);
    header.master = g;
    TargetEntitiesPool->Get(e).Targets = nullptr;
    TargetEntitiesPool->Add(g).Targets = targets;
}

template <class Traits>
void AddValueBuffSystem<Traits>::AddOneBuff(int targetEntity, int buffEntity, const std::string& uniqueName,
                                            const Data& data) {
    if (!BattleHelper::IsEntityCharacterAndAlive(*this->world, targetEntity)) return;
    Aggregate& aggregate = this->AggregateOf(targetEntity);
    BuffRules::AllocateLists(aggregate);
    Traits::Add(aggregate, data);
    hook.Touched(targetEntity);
    aggregate.list->push_back(buffEntity);
    BuffRules::TakeUniqueName(*aggregate.uniqueBuffs, uniqueName, buffEntity, *this->RemoveBuffFlagPool);
}

template <class Traits>
void RemoveValueBuffSystem<Traits>::InitPools() {
    Base::InitPools();
    TargetEntitiesPool = &this->world->template GetPool<TargetEntities>();
    hook.Init(*this->world);
}

template <class Traits>
bool RemoveValueBuffSystem<Traits>::Remove(int g, const BuffDataHeader& header, const Data& data) {
    if (!TargetEntitiesPool->Has(g)) {
        RemoveOneBuff(header.master, g, header.uniqueName, data);
    } else if (this->sharedData->RemoveEntitiesPool->Has(g)) {
        return RemoveFromSome(g, header, data);
    } else if (const IntList* targets = TargetEntitiesPool->Get(g).Targets) {
        for (const int t : *targets) RemoveOneBuff(t, g, header.uniqueName, data);
    }
    return true;
}

template <class Traits>
bool RemoveValueBuffSystem<Traits>::RemoveFromSome(int buffEntity, const BuffDataHeader& header, const Data& data) {
    ecs::Pool<RemoveEntities>& removals = *this->sharedData->RemoveEntitiesPool;
    const std::set<int>& leaving = removals.Get(buffEntity).RemoveTargets;
    for (const int t : leaving) RemoveOneBuff(t, buffEntity, header.uniqueName, data);
    IntList* targets = TargetEntitiesPool->Get(buffEntity).Targets;
    if (targets == nullptr) return true;
    std::erase_if(*targets, [&leaving](int t) { return leaving.count(t) != 0; });
    if (targets->empty()) return true;
    removals.Del(buffEntity);
    this->sharedData->RemoveBuffFlagPool->Del(buffEntity);
    return false;
}

template <class Traits>
void RemoveValueBuffSystem<Traits>::RemoveOneBuff(int targetEntity, int entity, const std::string& uniqueName,
                                                  const Data& data) {
    if (!BattleHelper::IsEntityCharacterAndAlive(*this->world, targetEntity) || !this->AggregatePool->Has(targetEntity))
        return;
    Aggregate& aggregate = this->AggregatePool->Get(targetEntity);
    if (!BuffRules::Forget(aggregate.list, aggregate.uniqueBuffs, entity, uniqueName)) return;
    Traits::Take(aggregate, data, *this->DataPool);
    hook.Touched(targetEntity);
    if (aggregate.list->empty()) this->AggregatePool->Del(targetEntity);
}

}  // namespace Project::BattleModule
