/*
 * Holds the small decisions the buff systems share, with no state of its own: callers pass in the
 * pools and containers to change. Ending a buff takes two steps. Flag marks the entity, and Forget
 * later takes it out of its fighter's list and name map when a remover handles it.
 */
#include "battle/buffs/BuffRules.h"

#include <algorithm>

#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

BuffEffectType BuffRules::EffectOfValue(float value) {
    if (value > 0.0f) return BuffEffectType::Buff;
    if (value < 0.0f) return BuffEffectType::Debuff;
    return BuffEffectType::None;
}

BuffEffectType BuffRules::Inverse(BuffEffectType effect) {
    switch (effect) {
        case BuffEffectType::Buff: return BuffEffectType::Debuff;
        case BuffEffectType::Debuff: return BuffEffectType::Buff;
        default: return BuffEffectType::None;
    }
}

// Marks are looked up for debuffs alone, because the effect test comes first and short-circuits.
bool BuffRules::IsRefused(const ecs::World& world, const SharedData& sharedData, BuffEffectType effect, int target) {
    return effect == BuffEffectType::Debuff &&
           BattleHelper::HasAnyBuffMark(world, sharedData.BuffMarkPool, target, kImmuneDebuffMark);
}

void BuffRules::Flag(ecs::Pool<RemoveBuffFlag>& flags, int buffEntity) {
    // A stored id may name an entity already destroyed, and a buff may be ended twice before its
    // remover runs.
    if (flags.GetWorld().IsAlive(buffEntity) && !flags.Has(buffEntity)) flags.Add(buffEntity);
}

void BuffRules::TakeUniqueName(StringIntDictionary& uniqueBuffs, const std::string& name, int buffEntity,
                               ecs::Pool<RemoveBuffFlag>& flags) {
    if (name.empty()) return;
    // The old holder is flagged before set overwrites its id.
    if (const int* holder = uniqueBuffs.get(name)) Flag(flags, *holder);
    uniqueBuffs.set(name, buffEntity);
}

bool BuffRules::Forget(IntList* list, StringIntDictionary* uniqueBuffs, int buffEntity, const std::string& name) {
    bool listed = false;
    if (list != nullptr) {
        const auto found = std::find(list->begin(), list->end(), buffEntity);
        listed = found != list->end();
        if (listed) list->erase(found);
    }
    if (uniqueBuffs != nullptr && !name.empty()) {
        const int* holder = uniqueBuffs->get(name);
        // If buff 7 held the name and buff 9 displaced it, removing 7 finds 9 here and must leave
        // the entry.
        if (holder != nullptr && *holder == buffEntity) uniqueBuffs->erase(name);
    }
    return listed;
}

}  // namespace Project::BattleModule
