#include "battle/core/DeathNoteComponents.h"

namespace Project::BattleModule {

void DeathNote::AutoReset(DeathNote& c) {
    RecycleField(c.additionResistance);
    RecycleField(c.propAdd_buffs);
    c.cell = -1;
    c.statisticsId.clear();
}

}  // namespace Project::BattleModule
