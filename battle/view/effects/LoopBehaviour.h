#pragma once

#include "platform/effects/PlayableBehaviour.h"

namespace Project::BattleModule {

class LoopTrack;

// The behaviour of a loop clip's playable. While the clip plays it marks its track as looping
// on the director; when the clip pauses while the director plays and no end was asked for, it
// sends the director back to the clip's start and evaluates at once. Either way the track's
// marks are cleared when the clip pauses.
// Fields: StartTime, EndTime (seconds on the sequence), LoopInPreview (default true; a
// headless run is always in play mode, so it changes nothing here).
class LoopBehaviour : public fx::PlayableBehaviour {
public:
    double StartTime = 0.0;
    double EndTime = 0.0;
    // The track that owns the clip (set when the graph is built; the asset outlives it).
    const LoopTrack* track = nullptr;
    bool LoopInPreview = true;

    void OnPlayableCreate(fx::Playable& playable) override;
    void OnBehaviourPause(fx::Playable& playable, const fx::FrameData& info) override;
    void PrepareFrame(fx::Playable& playable, const fx::FrameData& info) override;

    static void Reflect(engine::TypeBuilder<LoopBehaviour>& type);
};

}  // namespace Project::BattleModule
