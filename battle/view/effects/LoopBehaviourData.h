#pragma once

#include <unordered_map>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

namespace Project::BattleModule {

class LoopTrack;

// The loop state of one director, on the director's object: per loop track, whether one of
// its loop clips is playing and whether an end of the loop was asked for.
class LoopBehaviourData : public engine::Behaviour {
public:
    std::unordered_map<const LoopTrack*, bool> loopings;
    std::unordered_map<const LoopTrack*, bool> stopLoopFlags;

    static void Reflect(engine::TypeBuilder<LoopBehaviourData>& type) {
        type.Name("Project.BattleModule.LoopBehaviourData");
    }
};

}  // namespace Project::BattleModule
