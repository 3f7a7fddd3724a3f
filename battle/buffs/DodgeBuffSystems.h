#pragma once

#include "battle/buffs/ValueBuffParts.h"
#include "battle/buffs/ValueBuffSystem.h"
#include "battle/core/BuffKinds.h"

// The appliers AddBuffDodge<X>System and removers RemoveBuffDodge<X>System: the stat family on
// probabilities, one pair per hit kind X covered (attack, skill, both).

namespace Project::BattleModule {

template <class Kind>
struct DodgeTraits : ProbabilityParts<Kind> {
    using Hook = NoTouchHook;
    static constexpr EffectRule kRule = EffectRule::ByValue;
};

#define BG_DODGE_BUFF_SYSTEMS(Target)                                                                        \
    class AddBuffDodge##Target##System final : public AddValueBuffSystem<DodgeTraits<BuffKind::Dodge##Target>> { \
    };                                                                                                        \
    class RemoveBuffDodge##Target##System final                                                               \
        : public RemoveValueBuffSystem<DodgeTraits<BuffKind::Dodge##Target>> {};
BG_BUFF_DAMAGE_TARGETS(BG_DODGE_BUFF_SYSTEMS)
#undef BG_DODGE_BUFF_SYSTEMS

}  // namespace Project::BattleModule
