/*
 * Classifies mark bits as buff or debuff and tests a living fighter's mark mask for given bits.
 */
#include "battle/systems/BattleHelper.h"

#include "battle/core/SpecialBuffComponents.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

static_assert(BattleHelper::BuffMarks == 2297 && BattleHelper::DebuffMarks == 4358);

BuffEffectType BattleHelper::GetBuffMarkEffectType(int value) {
    // Debuff bits are tested first, so they win in a mixed value: 3 has bit 2 in DebuffMarks and
    // bit 1 in BuffMarks, and gives Debuff.
    if ((value & DebuffMarks) > 0) return BuffEffectType::Debuff;
    if ((value & BuffMarks) > 0) return BuffEffectType::Buff;
    return BuffEffectType::None;
}

bool BattleHelper::HasAnyBuffMark(const ecs::World& world, const ecs::Pool<BuffMark>* buffMarkPool, int entity,
                                  int markValue) {
    if (!IsEntityFighterAndAlive(world, entity) || buffMarkPool == nullptr || !buffMarkPool->Has(entity)) return false;
    return (markValue & buffMarkPool->Get(entity).markMask) > 0;
}

}  // namespace Project::BattleModule
