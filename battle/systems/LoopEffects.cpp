/*
 * Takes a looping effect out of the shared map before stopping it, with a local reference that
 * keeps it alive once its entry is erased.
 */
#include "battle/systems/LoopEffects.h"

#include "battle/core/SharedData.h"
#include "battle/view/effects/EffectModule.h"

namespace Project::BattleModule {

bool LoopEffects::Stop(SharedData& sharedData, int loopEffectId) {
    auto found = sharedData.loopEffectLookUps.find(loopEffectId);
    if (found == sharedData.loopEffectLookUps.end()) return false;
    const engine::Ref<EffectModule> effect = found->second;
    sharedData.loopEffectLookUps.erase(loopEffectId);
    if (effect) effect->Stop();
    return true;
}

}  // namespace Project::BattleModule
