#include "battle/buffs/StatBuffSystems.h"

#include "battle/buffs/ValueBuffSystemImpl.h"

namespace Project::BattleModule {

#define BG_STAT_INSTANTIATE_TIMED(Kind)                            \
    template class AddValueBuffSystem<StatTraits<BuffKind::Kind>>; \
    template class RemoveValueBuffSystem<StatTraits<BuffKind::Kind>>;
#define BG_STAT_INSTANTIATE_Sum(Kind) BG_STAT_INSTANTIATE_TIMED(Kind)
#define BG_STAT_INSTANTIATE_Max(Kind) BG_STAT_INSTANTIATE_TIMED(Kind)
#define BG_STAT_INSTANTIATE_Keyed(Kind) BG_STAT_INSTANTIATE_TIMED(Kind)
#define BG_STAT_INSTANTIATE_Instant(Kind)
#define BG_STAT_INSTANTIATE(Kind, Shape) BG_STAT_INSTANTIATE_##Shape(Kind)
BG_BUFF_STAT_KINDS(BG_STAT_INSTANTIATE)

}  // namespace Project::BattleModule
