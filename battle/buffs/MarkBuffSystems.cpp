/*
 * Picks buff or debuff for marks and resistance marks from their bits, and instantiates the add
 * and remove systems of the three kinds.
 */
#include "battle/buffs/MarkBuffSystems.h"

#include "battle/buffs/ListBuffSystemImpl.h"

namespace Project::BattleModule {

BuffEffectType MarkTraits::Effect(const Request& request) {
    return BattleHelper::GetBuffMarkEffectType(request.value);
}

// Bits that count as a debuff when applied give a buff when resisted, and the reverse.
BuffEffectType ResistanceMarkTraits::Effect(const Request& request) {
    return BuffRules::Inverse(BattleHelper::GetBuffMarkEffectType(request.value));
}

template class AddListBuffSystem<InjuryInvalidTraits>;
template class RemoveListBuffSystem<InjuryInvalidTraits>;
template class AddListBuffSystem<MarkTraits>;
template class RemoveListBuffSystem<MarkTraits>;
template class AddListBuffSystem<ResistanceMarkTraits>;
template class RemoveListBuffSystem<ResistanceMarkTraits>;

}  // namespace Project::BattleModule
