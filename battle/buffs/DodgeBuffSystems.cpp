#include "battle/buffs/DodgeBuffSystems.h"

#include "battle/buffs/ValueBuffSystemImpl.h"

namespace Project::BattleModule {

#define BG_DODGE_BUFF_SYSTEMS(Target)                                        \
    template class AddValueBuffSystem<DodgeTraits<BuffKind::Dodge##Target>>; \
    template class RemoveValueBuffSystem<DodgeTraits<BuffKind::Dodge##Target>>;
BG_BUFF_DAMAGE_TARGETS(BG_DODGE_BUFF_SYSTEMS)
#undef BG_DODGE_BUFF_SYSTEMS

}  // namespace Project::BattleModule
