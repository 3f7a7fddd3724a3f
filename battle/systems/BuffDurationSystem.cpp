/*
 * Lowers each non-negative buff duration by the tick's time and adds RemoveBuffFlag once it
 * reaches zero, unless the buff already carries one.
 */
#include "battle/systems/BuffDurationSystem.h"

#include "battle/core/SharedData.h"

namespace Project::BattleModule {

void BuffDurationSystem::InitPools() {
    removeBuffFlagPool = &world->GetPool<RemoveBuffFlag>();
}

void BuffDurationSystem::Visit(int buff, BuffDataHeader& header) {
    // Written as a negation so that NaN, which fails the comparison, is skipped along with
    // negative durations.
    if (!(header.duration >= 0.0f)) return;
    header.duration -= sharedData->deltaTime;
    if (header.duration <= 0.0f && !removeBuffFlagPool->Has(buff)) removeBuffFlagPool->Add(buff);
}

}  // namespace Project::BattleModule
