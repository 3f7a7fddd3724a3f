#pragma once

namespace Project::BattleModule {

class SharedData;

// The looping effects the battle keeps by id (SharedData::loopEffectLookUps).
class LoopEffects {
public:
    // Stops the kept effect of the id and forgets it; false when the id is not kept.
    static bool Stop(SharedData& sharedData, int loopEffectId);
};

}  // namespace Project::BattleModule
