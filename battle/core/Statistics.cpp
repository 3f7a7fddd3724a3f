#include "battle/core/Statistics.h"

#include <utility>

namespace Project::BattleModule {

void Statistics::AutoReset(Statistics& c) {
    std::string id = std::move(c.statisticsId);
    std::vector<int> targets = std::move(c.Targets);
    id.clear();
    targets.clear();
    c = Statistics{};
    c.statisticsId = std::move(id);
    c.Targets = std::move(targets);
}

}  // namespace Project::BattleModule
