#include "battle/world/BattleSystemList.h"

#include "platform/ecs/Systems.h"

namespace Project::BattleModule {

void BattleSystemList::Add(ecs::Systems& systems, const Settings& settings) {
    (void)systems;
    (void)settings;
}

}  // namespace Project::BattleModule
