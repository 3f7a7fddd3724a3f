/*
 * Carries a list buff from request to removal, with the kind's traits filling in what differs.
 * Apply tests the target, creates the buff entity and enters it in the target's aggregate. Remove
 * undoes that entry and reports the entity for destruction on every path, even when the master is
 * gone.
 */
#pragma once

// The definitions of the list buff systems, for the files that instantiate them.

#include "battle/buffs/BuffRules.h"
#include "battle/buffs/ListBuffSystem.h"
#include "battle/core/SharedData.h"
#include "battle/core/ecsExtension.h"
#include "battle/systems/BattleHelper.h"

namespace Project::BattleModule {

template <class Traits>
void AddListBuffSystem<Traits>::InitPools() {
    Base::InitPools();
    extra.Init(*this->world);
}

template <class Traits>
void AddListBuffSystem<Traits>::Apply(int, Request& request) {
    const int target = request.targetEntity;
    if (!BattleHelper::IsEntityCharacterAndAlive(*this->world, target)) return;
    const BuffEffectType effect = Traits::Effect(request);
    // Both tests come before AggregateOf, so a refused request leaves no empty aggregate behind.
    // Refuses may act on the target, and is not called once the mark has blocked the request.
    if (BuffRules::IsRefused(*this->world, *this->sharedData, effect, target) || Traits::Refuses(*this, request)) return;

    Aggregate& aggregate = this->AggregateOf(target);
    BuffRules::AllocateLists(aggregate);
    const int g = this->world->NewEntity();
    aggregate.list->push_back(g);
    BuffDataHeader& header = this->BuffDataHeaderPool->Add(g);
    if constexpr (requires { request.sourceEntity; }) header.sourcer = request.sourceEntity;
    header.master = target;
    header.duration = request.duration;
    header.uniqueName = Traits::NameOf(request);
    header.effectType = effect;
    Data& data = this->DataPool->Add(g);
    Traits::Fill(data, request);
    Traits::Added(aggregate, header, data, *this->DataPool);
    // A displaced buff is just flagged here. It stays in the list until its remover runs, so Added
    // has seen the old and the new one together.
    if constexpr (Traits::kUniqueNames)
        BuffRules::TakeUniqueName(*aggregate.uniqueBuffs, header.uniqueName, g, *this->RemoveBuffFlagPool);
}

template <class Traits>
bool RemoveListBuffSystem<Traits>::Remove(int b, const BuffDataHeader& header, const Data& data) {
    const int master = header.master;
    if (!ecsExtension::IsEntityAlive(this->world, master) || !this->AggregatePool->Has(master)) return true;
    Aggregate& aggregate = this->AggregatePool->Get(master);
    StringIntDictionary* uniqueBuffs = nullptr;
    if constexpr (Traits::kUniqueNames) uniqueBuffs = aggregate.uniqueBuffs;
    BuffRules::Forget(aggregate.list, uniqueBuffs, b, header.uniqueName);
    // Runs after Forget, so a kind that recomputes its values from the list no longer counts this
    // buff.
    Traits::Removed(aggregate, header, data, *this->DataPool);
    if (aggregate.list == nullptr || aggregate.list->empty()) this->AggregatePool->Del(master);
    return true;
}

}  // namespace Project::BattleModule
