#include "battle/systems/StopEffectSystem.h"

#include "battle/systems/LoopEffects.h"

namespace Project::BattleModule {

void StopEffectSystem::Visit(int request, StopEffect& stop) {
    LoopEffects::Stop(*sharedData, stop.effectId);
    walkedPool->Del(request);
}

}  // namespace Project::BattleModule
