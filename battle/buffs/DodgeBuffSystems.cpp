/*
 * Instantiates the value applier and remover for the attack, skill and combined dodge kinds. Each
 * kind takes two lines, one per template, matching the pair of classes the header derives from
 * them.
 */
#include "battle/buffs/DodgeBuffSystems.h"

#include "battle/buffs/ValueBuffSystemImpl.h"

namespace Project::BattleModule {

template class AddValueBuffSystem<DodgeTraits<BuffKind::DodgeAttackDamage>>;
template class RemoveValueBuffSystem<DodgeTraits<BuffKind::DodgeAttackDamage>>;
template class AddValueBuffSystem<DodgeTraits<BuffKind::DodgeSkillDamage>>;
template class RemoveValueBuffSystem<DodgeTraits<BuffKind::DodgeSkillDamage>>;
template class AddValueBuffSystem<DodgeTraits<BuffKind::DodgeAttackAndSkillDamage>>;
template class RemoveValueBuffSystem<DodgeTraits<BuffKind::DodgeAttackAndSkillDamage>>;

}  // namespace Project::BattleModule
