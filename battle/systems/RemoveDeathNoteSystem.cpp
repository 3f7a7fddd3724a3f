#include "battle/systems/RemoveDeathNoteSystem.h"

#include "platform/ecs/World.h"

namespace Project::BattleModule {

void RemoveDeathNoteSystem::InitSystem() {
    filter = &world->Filter<RemoveDeathNote>().End();
    removeDeathNotePool = &world->GetPool<RemoveDeathNote>();
}

void RemoveDeathNoteSystem::Run(ecs::Systems&) {
    for (const int entity : *filter) {
        if (removeDeathNotePool->Has(entity)) world->DelEntity(entity);
    }
}

}  // namespace Project::BattleModule
