#pragma once

#include <string>

#include "battle/core/BuffComponents.h"
#include "battle/core/ContainerPools.h"

namespace ecs {
class World;
template <class T>
class Pool;
}  // namespace ecs

namespace Project::BattleModule {

class SharedData;

// The steps every buff kind shares: the effect rule, the ImmuneDebuff block, the removal flag,
// the aggregate's containers and unique-name displacement.
class BuffRules {
public:
    // The mark that refuses debuffs (BuffMarkStatus::ImmuneDebuff).
    static constexpr int kImmuneDebuffMark = static_cast<int>(BuffMarkStatus::ImmuneDebuff);

    // Buff for a task value above 0, Debuff below 0, None otherwise (0 or not a number).
    [[nodiscard]] static BuffEffectType EffectOfValue(float value);
    // Buff and Debuff swapped; None stays None.
    [[nodiscard]] static BuffEffectType Inverse(BuffEffectType effect);
    // Whether a buff of this effect is refused on the target: a Debuff on a live fighter that
    // carries the ImmuneDebuff mark.
    [[nodiscard]] static bool IsRefused(const ecs::World& world, const SharedData& sharedData, BuffEffectType effect,
                                        int target);

    // Flags a live buff entity for removal unless it is flagged already.
    static void Flag(ecs::Pool<RemoveBuffFlag>& flags, int buffEntity);
    // Gives a non-empty name to buffEntity; the buff that held it on this fighter is flagged.
    static void TakeUniqueName(StringIntDictionary& uniqueBuffs, const std::string& name, int buffEntity,
                               ecs::Pool<RemoveBuffFlag>& flags);
    // Takes the first occurrence of buffEntity out of the list, and the name's entry when it
    // still names buffEntity. Returns whether the buff was listed.
    static bool Forget(IntList* list, StringIntDictionary* uniqueBuffs, int buffEntity, const std::string& name);

    // Takes the aggregate's missing buff list and name map (when it has one) from their pools.
    template <class Aggregate>
    static void AllocateLists(Aggregate& aggregate) {
        if (aggregate.list == nullptr) aggregate.list = IntListPool::Allocate();
        if constexpr (requires { aggregate.uniqueBuffs; }) {
            if (aggregate.uniqueBuffs == nullptr) aggregate.uniqueBuffs = StringIntDictionaryPool::Allocate();
        }
    }
};

}  // namespace Project::BattleModule
