#include "battle/systems/RemoveInterveneSystem.h"

#include "platform/ecs/World.h"

namespace Project::BattleModule {

void RemoveInterveneSystem::InitSystem() {
    filter = &world->Filter<RemoveIntervene>().End();
    removeIntervenePool = &world->GetPool<RemoveIntervene>();
}

void RemoveInterveneSystem::Run(ecs::Systems&) {
    for (const int entity : *filter) {
        if (!removeIntervenePool->Has(entity)) continue;
        RemoveIntervene& record = removeIntervenePool->Get(entity);
        record.keeps -= 1;
        if (record.keeps < 1) world->DelEntity(entity);
    }
}

}  // namespace Project::BattleModule
