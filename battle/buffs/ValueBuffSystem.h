#pragma once

#include <string>
#include <vector>

#include "battle/buffs/BuffApplierSystem.h"
#include "battle/buffs/BuffRemoverSystem.h"

// The applier and the remover of the value buff kinds (the stat kinds and the dodge kinds).
// Traits: the parts of ValueBuffParts.h, plus `Hook` (what else a change of a target's totals
// does) and `kRule` (how the task value's sign maps to the effect).

namespace Project::BattleModule {

enum class EffectRule {
    // A positive value is a Buff, a negative one a Debuff.
    ByValue,
    // A positive value is a Debuff (it makes the fighter worse off), a negative one a Buff.
    Inverted,
};

// A change of the totals needs nothing else.
struct NoTouchHook {
    void Init(ecs::World&) {}
    void Touched(int) {}
};

// Turns each request into a buff entity (header, data, and for several targets their list) and
// adds its values to every living target's aggregate. A Debuff is refused on an ImmuneDebuff
// target: the single-target request is dropped, a listed target is left out.
template <class Traits>
class AddValueBuffSystem
    : public BuffApplierSystem<typename Traits::Request, typename Traits::Data, typename Traits::Aggregate> {
public:
    using Request = typename Traits::Request;
    using Data = typename Traits::Data;
    using Aggregate = typename Traits::Aggregate;

    // Puts one buff on one target; nothing for a target that is not a living character.
    void AddOneBuff(int targetEntity, int buffEntity, const std::string& uniqueName, const Data& data);

    ecs::Pool<TargetEntities>* TargetEntitiesPool = nullptr;

protected:
    using Base = BuffApplierSystem<Request, Data, Aggregate>;
    void InitPools() override;
    void Apply(int requestEntity, Request& request) override;

private:
    typename Traits::Hook hook;
    // The listed targets of one request that the ImmuneDebuff block refused.
    std::vector<int> refused;
};

// Takes each flagged buff off its master or its listed targets and destroys it; with
// RemoveEntities only the named targets lose it and the buff lives on for the others.
template <class Traits>
class RemoveValueBuffSystem : public BuffRemoverSystem<typename Traits::Data, typename Traits::Aggregate> {
public:
    using Data = typename Traits::Data;
    using Aggregate = typename Traits::Aggregate;

    // Takes one buff off one target. Nothing for a target that is not a living character, has
    // no aggregate or does not list the buff (so it never loses values it was not given).
    void RemoveOneBuff(int targetEntity, int entity, const std::string& uniqueName, const Data& data);

    ecs::Pool<TargetEntities>* TargetEntitiesPool = nullptr;

protected:
    using Base = BuffRemoverSystem<Data, Aggregate>;
    void InitPools() override;
    bool Remove(int buffEntity, const BuffDataHeader& header, const Data& data) override;

private:
    // Takes the buff off the targets named by its RemoveEntities; false when targets are left
    // and the buff lives on for them.
    bool RemoveFromSome(int buffEntity, const BuffDataHeader& header, const Data& data);

    typename Traits::Hook hook;
};

}  // namespace Project::BattleModule
