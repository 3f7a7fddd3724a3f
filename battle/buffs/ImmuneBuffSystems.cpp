#include "battle/buffs/ImmuneBuffSystems.h"

#include "battle/buffs/ListBuffSystemImpl.h"

namespace Project::BattleModule {

#define BG_IMMUNE_BUFF_SYSTEMS(Target)                                         \
    template class AddListBuffSystem<ImmuneTraits<BuffKind::Immune##Target>>; \
    template class RemoveListBuffSystem<ImmuneTraits<BuffKind::Immune##Target>>;
BG_BUFF_DAMAGE_TARGETS(BG_IMMUNE_BUFF_SYSTEMS)
#undef BG_IMMUNE_BUFF_SYSTEMS

}  // namespace Project::BattleModule
