#pragma once

#include "battle/buffs/ListBuffSystem.h"
#include "battle/core/SpecialBuffComponents.h"

// Stacks (named counters that stack buffs of one name add to and never replace) and sheet-skill
// buffs (additions to one value of a skill row, keyed "{skill}_{rowkey}"). Both keep
// incremental sums per key: a sum whose buffs are gone may keep a rounding residue, and keys
// stay until the aggregate goes.

namespace Project::BattleModule {

// The stack name is the buff's name; stacks are never displaced.
struct StackTraits : ListBuffTraits {
    using Request = AddBuffStack;
    using Data = BuffStackData;
    using Aggregate = BuffStack;
    static constexpr bool kUniqueNames = false;

    static BuffEffectType Effect(const Request&) { return BuffEffectType::None; }
    static void Fill(Data& data, const Request& request) { data.value = request.stackValue; }
    // A stack without a name is dropped.
    template <class System>
    static bool Refuses(System&, const Request& request) {
        return request.stackName.empty();
    }
    static const std::string& NameOf(const Request& request) { return request.stackName; }
    static void Added(Aggregate& aggregate, const BuffDataHeader& header, const Data& data, const ecs::Pool<Data>&);
    static void Removed(Aggregate& aggregate, const BuffDataHeader& header, const Data& data, const ecs::Pool<Data>&);
};

struct SheetSkillTraits : ListBuffTraits {
    using Request = AddBuffSheetSkill;
    using Data = BuffSheetSkillData;
    using Aggregate = BuffSheetSkill;

    static BuffEffectType Effect(const Request&) { return BuffEffectType::None; }
    static void Fill(Data& data, const Request& request);
    static void Added(Aggregate& aggregate, const BuffDataHeader&, const Data& data, const ecs::Pool<Data>&);
    static void Removed(Aggregate& aggregate, const BuffDataHeader&, const Data& data, const ecs::Pool<Data>&);
};

class AddBuffStackSystem final : public AddListBuffSystem<StackTraits> {};
class RemoveBuffStackSystem final : public RemoveListBuffSystem<StackTraits> {};
class AddBuffSheetSkillSystem final : public AddListBuffSystem<SheetSkillTraits> {};
class RemoveBuffSheetSkillSystem final : public RemoveListBuffSystem<SheetSkillTraits> {};

}  // namespace Project::BattleModule
