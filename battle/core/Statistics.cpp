#include "battle/core/Statistics.h"

namespace Project::BattleModule {

void Statistics::AutoReset(Statistics& c) {
    c.statisticsId.clear();
    c.Targets.clear();
    c.TargetCount = 0;
#define BG_STATISTICS_TOTAL(type, name) c.name = type{};
#define BG_STATISTICS_CHARMED_TOTAL(type, name) c.Charmed##name = type{};
    BG_STATISTICS_TOTALS(BG_STATISTICS_TOTAL)
    BG_STATISTICS_TOTALS(BG_STATISTICS_CHARMED_TOTAL)
#undef BG_STATISTICS_TOTAL
#undef BG_STATISTICS_CHARMED_TOTAL
}

}  // namespace Project::BattleModule
