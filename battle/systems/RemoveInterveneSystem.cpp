#include "battle/systems/RemoveInterveneSystem.h"

namespace Project::BattleModule {

void RemoveInterveneSystem::Visit(int record, RemoveIntervene& removal) {
    removal.keeps -= 1;
    if (removal.keeps < 1) world->DelEntity(record);
}

}  // namespace Project::BattleModule
