#pragma once

#include "battle/buffs/StatBuffHooks.h"
#include "battle/buffs/ValueBuffParts.h"
#include "battle/buffs/ValueBuffSystem.h"
#include "battle/core/BuffKinds.h"

// The appliers AddBuffIncrease<T>System and removers RemoveBuffIncrease<T>System of the timed
// stat kinds, one pair per row of the stat kind table (the instant shield has its own applier).
// A kind's row says its shape; HP and attack speed add a hook, aggravation inverts the effect.

namespace Project::BattleModule {

template <class Kind>
struct StatParts;
#define BG_STAT_PARTS_OF(Kind, Parts) \
    template <>                       \
    struct StatParts<BuffKind::Kind> { \
        using type = Parts;           \
    };
#define BG_STAT_PARTS_Sum(Kind) BG_STAT_PARTS_OF(Kind, StatSumParts<BuffKind::Kind>)
#define BG_STAT_PARTS_Max(Kind) BG_STAT_PARTS_OF(Kind, LargestParts<BuffKind::Kind>)
#define BG_STAT_PARTS_Keyed(Kind) BG_STAT_PARTS_OF(Kind, ResistanceParts)
#define BG_STAT_PARTS_Instant(Kind)
#define BG_STAT_PARTS(Kind, Shape) BG_STAT_PARTS_##Shape(Kind)
BG_BUFF_STAT_KINDS(BG_STAT_PARTS)
#undef BG_STAT_PARTS
#undef BG_STAT_PARTS_Instant
#undef BG_STAT_PARTS_Keyed
#undef BG_STAT_PARTS_Max
#undef BG_STAT_PARTS_Sum
#undef BG_STAT_PARTS_OF

template <class Kind>
struct StatHook {
    using type = NoTouchHook;
};
template <>
struct StatHook<BuffKind::HP> {
    using type = HPVariationHook;
};
template <>
struct StatHook<BuffKind::AttackSpeed> {
    using type = MotionSpeedHook;
};

template <class Kind>
inline constexpr EffectRule kStatEffectRule = EffectRule::ByValue;
#define BG_STAT_INVERTED_RULE(Kind, Shape) \
    template <>                            \
    inline constexpr EffectRule kStatEffectRule<BuffKind::Kind> = EffectRule::Inverted;
BG_BUFF_MODIFIER_KINDS(BG_STAT_INVERTED_RULE, Aggravation)
#undef BG_STAT_INVERTED_RULE

template <class Kind>
struct StatTraits : StatParts<Kind>::type {
    using Hook = typename StatHook<Kind>::type;
    static constexpr EffectRule kRule = kStatEffectRule<Kind>;
};

// The timed shapes get a system pair each; Instant gets none.
#define BG_STAT_BUFF_SYSTEMS_TIMED(Kind)                                                                   \
    class AddBuffIncrease##Kind##System final : public AddValueBuffSystem<StatTraits<BuffKind::Kind>> {};   \
    class RemoveBuffIncrease##Kind##System final : public RemoveValueBuffSystem<StatTraits<BuffKind::Kind>> {};
#define BG_STAT_BUFF_SYSTEMS_Sum(Kind) BG_STAT_BUFF_SYSTEMS_TIMED(Kind)
#define BG_STAT_BUFF_SYSTEMS_Max(Kind) BG_STAT_BUFF_SYSTEMS_TIMED(Kind)
#define BG_STAT_BUFF_SYSTEMS_Keyed(Kind) BG_STAT_BUFF_SYSTEMS_TIMED(Kind)
#define BG_STAT_BUFF_SYSTEMS_Instant(Kind)
#define BG_STAT_BUFF_SYSTEMS(Kind, Shape) BG_STAT_BUFF_SYSTEMS_##Shape(Kind)
BG_BUFF_STAT_KINDS(BG_STAT_BUFF_SYSTEMS)
#undef BG_STAT_BUFF_SYSTEMS
#undef BG_STAT_BUFF_SYSTEMS_Instant
#undef BG_STAT_BUFF_SYSTEMS_Keyed
#undef BG_STAT_BUFF_SYSTEMS_Max
#undef BG_STAT_BUFF_SYSTEMS_Sum
#undef BG_STAT_BUFF_SYSTEMS_TIMED

}  // namespace Project::BattleModule
