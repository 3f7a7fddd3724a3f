#pragma once

#include <string>

#include "battle/buffs/BuffApplierSystem.h"
#include "battle/buffs/BuffRemoverSystem.h"

// The applier and the remover of the kinds whose aggregate lists its buffs and keeps what its
// readers need beside the list (immunity, clamps, lock-HP, injury-invalid, marks, resistance
// marks, stacks, sheet skills). One request entity per target; the traits of a kind say what
// differs (see ListBuffTraits).

namespace Project::BattleModule {

// Defaults of a list kind's traits; a kind's traits derive from it and replace what differs.
// Traits also name `Request`, `Data` and `Aggregate`, `Effect(request)` and `Fill(data, request)`.
struct ListBuffTraits {
    // No further pools.
    struct NoExtraPools {
        void Init(ecs::World&) {}
    };

    // Whether the aggregate maps unique names (a newer buff of a name displaces the older).
    static constexpr bool kUniqueNames = true;
    using Extra = NoExtraPools;

    // After the living-character test and the ImmuneDebuff block: whether the request is
    // consumed without a buff. May act on the target (lock-HP's ending request).
    template <class System, class Request>
    static bool Refuses(System&, const Request&) {
        return false;
    }
    template <class Request>
    static const std::string& NameOf(const Request& request) {
        return request.uniqueName;
    }
    // The aggregate's own values after a buff joined or left its list.
    template <class Aggregate, class Data>
    static void Added(Aggregate&, const BuffDataHeader&, const Data&, const ecs::Pool<Data>&) {}
    template <class Aggregate, class Data>
    static void Removed(Aggregate&, const BuffDataHeader&, const Data&, const ecs::Pool<Data>&) {}
};

// For a living-character target that does not refuse it, each request becomes a buff entity in
// the target's list.
template <class Traits>
class AddListBuffSystem
    : public BuffApplierSystem<typename Traits::Request, typename Traits::Data, typename Traits::Aggregate> {
public:
    using Request = typename Traits::Request;
    using Data = typename Traits::Data;
    using Aggregate = typename Traits::Aggregate;

    typename Traits::Extra extra;

protected:
    using Base = BuffApplierSystem<Request, Data, Aggregate>;
    void InitPools() override;
    void Apply(int requestEntity, Request& request) override;
};

// Takes each flagged buff out of its master's list (when the master is alive and holds the
// aggregate) and destroys it; an emptied aggregate is removed.
template <class Traits>
class RemoveListBuffSystem : public BuffRemoverSystem<typename Traits::Data, typename Traits::Aggregate> {
public:
    using Data = typename Traits::Data;
    using Aggregate = typename Traits::Aggregate;

protected:
    bool Remove(int buffEntity, const BuffDataHeader& header, const Data& data) override;
};

}  // namespace Project::BattleModule
