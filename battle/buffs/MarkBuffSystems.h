#pragma once

#include "battle/buffs/ListBuffSystem.h"
#include "battle/buffs/ResistanceCheck.h"
#include "battle/core/SpecialBuffComponents.h"

// Marks (status bits), injury-invalid buffs (bits that cancel mitigation and aggravation kinds)
// and resistance marks (which refuse new marks and injury-invalid buffs that match them). A mark
// or injury-invalid aggregate keeps the OR of its buffs' bits, rebuilt from the whole list.

namespace Project::BattleModule {

// A kind whose buff carries one bit value: refused by the resistance check, aggregate mask
// rebuilt at every change.
template <class RequestT, class DataT, class AggregateT, auto Mask>
struct MaskBuffTraits : ListBuffTraits {
    using Request = RequestT;
    using Data = DataT;
    using Aggregate = AggregateT;
    using Extra = ResistanceCheck;

    static void Fill(Data& data, const Request& request) { data.value = request.value; }
    template <class System>
    static bool Refuses(System& system, const Request& request) {
        return system.extra.Resists(request.targetEntity, request.uniqueName, request.value);
    }
    static void Added(Aggregate& aggregate, const BuffDataHeader&, const Data&, const ecs::Pool<Data>& dataPool) {
        Rebuild(aggregate, dataPool);
    }
    static void Removed(Aggregate& aggregate, const BuffDataHeader&, const Data&, const ecs::Pool<Data>& dataPool) {
        Rebuild(aggregate, dataPool);
    }
    static void Rebuild(Aggregate& aggregate, const ecs::Pool<Data>& dataPool) {
        aggregate.*Mask = 0;
        if (aggregate.list == nullptr) return;
        for (const int buff : *aggregate.list) {
            if (dataPool.Has(buff)) aggregate.*Mask |= dataPool.Get(buff).value;
        }
    }
};

// The effect follows the bits (BattleHelper::GetBuffMarkEffectType).
struct MarkTraits : MaskBuffTraits<AddBuffMark, BuffMarkData, BuffMark, &BuffMark::markMask> {
    static BuffEffectType Effect(const Request& request);
};

// No effect, so never refused by ImmuneDebuff.
struct InjuryInvalidTraits
    : MaskBuffTraits<AddBuffInjuryInvalid, BuffInjuryInvalidData, BuffInjuryInvalid, &BuffInjuryInvalid::typeMask> {
    static BuffEffectType Effect(const Request&) { return BuffEffectType::None; }
};

// Resisting buff bits is a debuff and resisting debuff bits a buff. Never checked for
// resistance itself.
struct ResistanceMarkTraits : ListBuffTraits {
    using Request = AddResistanceBuffMark;
    using Data = ResistanceBuffMarkData;
    using Aggregate = ResistanceBuffMark;

    static BuffEffectType Effect(const Request& request);
    static void Fill(Data& data, const Request& request) {
        data.value = request.value;
        data.checkOption = request.checkOption;
    }
};

class AddBuffInjuryInvalidSystem final : public AddListBuffSystem<InjuryInvalidTraits> {};
class RemoveBuffInjuryInvalidSystem final : public RemoveListBuffSystem<InjuryInvalidTraits> {};
class AddBuffMarkSystem final : public AddListBuffSystem<MarkTraits> {};
class RemoveBuffMarkSystem final : public RemoveListBuffSystem<MarkTraits> {};
class AddResistanceBuffMarkSystem final : public AddListBuffSystem<ResistanceMarkTraits> {};
class RemoveResistanceBuffMarkSystem final : public RemoveListBuffSystem<ResistanceMarkTraits> {};

}  // namespace Project::BattleModule
