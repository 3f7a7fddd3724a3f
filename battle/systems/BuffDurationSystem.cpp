#include "battle/systems/BuffDurationSystem.h"

#include "battle/core/SharedData.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule {

void BuffDurationSystem::InitSystem() {
    filter = &world->Filter<BuffDataHeader>().End();
    buffDataHeaderPool = &world->GetPool<BuffDataHeader>();
    removeBuffFlagPool = &world->GetPool<RemoveBuffFlag>();
}

void BuffDurationSystem::Run(ecs::Systems&) {
    for (const int buff : *filter) {
        if (!buffDataHeaderPool->Has(buff)) continue;
        BuffDataHeader& header = buffDataHeaderPool->Get(buff);
        if (!(header.duration >= 0.0f)) continue;
        header.duration -= sharedData->deltaTime;
        if (header.duration <= 0.0f && !removeBuffFlagPool->Has(buff)) removeBuffFlagPool->Add(buff);
    }
}

}  // namespace Project::BattleModule
