#pragma once

#include "battle/buffs/ListBuffSystem.h"
#include "battle/core/SpecialBuffComponents.h"

// Lock-HP buffs: an HP floor that a damaging hit never goes below. The aggregate holds the
// highest floor in force; a request with duration 0 creates nothing and ends the target's
// lock-HP buff of its unique name.

namespace Project::BattleModule {

struct LockHPTraits : ListBuffTraits {
    using Request = AddBuffLockHP;
    using Data = BuffLockHPData;
    using Aggregate = BuffLockHP;

    static BuffEffectType Effect(const Request&) { return BuffEffectType::Buff; }
    static void Fill(Data& data, const Request& request) { data.minimumHP = request.minimumHP; }
    // A duration-0 request flags the buff that holds its name on the target.
    template <class System>
    static bool Refuses(System& system, const Request& request) {
        if (request.duration != 0.0f) return false;
        EndNamedBuff(*system.AggregatePool, *system.RemoveBuffFlagPool, request.targetEntity, request.uniqueName);
        return true;
    }
    // The floor rises to a new buff's; the floor held no hit since.
    static void Added(Aggregate& aggregate, const BuffDataHeader&, const Data& data, const ecs::Pool<Data>&);
    // The floor is the highest of the buffs left.
    static void Removed(Aggregate& aggregate, const BuffDataHeader&, const Data&, const ecs::Pool<Data>& dataPool);

    static void EndNamedBuff(ecs::Pool<Aggregate>& aggregates, ecs::Pool<RemoveBuffFlag>& flags, int target,
                             const std::string& name);
};

class AddBuffLockHPSystem final : public AddListBuffSystem<LockHPTraits> {};
class RemoveBuffLockHPSystem final : public RemoveListBuffSystem<LockHPTraits> {};

}  // namespace Project::BattleModule
