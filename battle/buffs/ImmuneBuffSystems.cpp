/*
 * Instantiates the list applier and remover for the three immunity kinds. ListBuffSystem.h only
 * declares their members, so a new kind needs its pair here too or its classes will not link.
 */
#include "battle/buffs/ImmuneBuffSystems.h"

#include "battle/buffs/ListBuffSystemImpl.h"

namespace Project::BattleModule {

template class AddListBuffSystem<ImmuneTraits<BuffKind::ImmuneAttackDamage>>;
template class RemoveListBuffSystem<ImmuneTraits<BuffKind::ImmuneAttackDamage>>;
template class AddListBuffSystem<ImmuneTraits<BuffKind::ImmuneSkillDamage>>;
template class RemoveListBuffSystem<ImmuneTraits<BuffKind::ImmuneSkillDamage>>;
template class AddListBuffSystem<ImmuneTraits<BuffKind::ImmuneAttackAndSkillDamage>>;
template class RemoveListBuffSystem<ImmuneTraits<BuffKind::ImmuneAttackAndSkillDamage>>;

}  // namespace Project::BattleModule
