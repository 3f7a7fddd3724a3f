#pragma once

#include "platform/core/TypeBuilder.h"

namespace fx {

class Playable;

// What an evaluation tells the playables it runs.
struct FrameData {
    // Director seconds since the last evaluation (0 for a manual evaluation).
    double deltaTime = 0.0;
    // The graph's speed.
    double effectiveSpeed = 1.0;
};

// The game's logic inside a playable ("fx.PlayableBehaviour"), told when its playable is made
// and destroyed, when its graph starts playing (the director's first play after building it)
// and stops, when it starts playing (the director's time enters its clip) and pauses (the
// time leaves the clip, or the director pauses or stops), and at every evaluation while it
// plays: PrepareFrame, then ProcessFrame (the playable's GetTime is the clip's local time).
class PlayableBehaviour {
public:
    virtual ~PlayableBehaviour() = default;

    virtual void OnPlayableCreate(Playable& /*playable*/) {}
    virtual void OnPlayableDestroy(Playable& /*playable*/) {}
    virtual void OnBehaviourPlay(Playable& /*playable*/, const FrameData& /*info*/) {}
    virtual void OnBehaviourPause(Playable& /*playable*/, const FrameData& /*info*/) {}
    virtual void PrepareFrame(Playable& /*playable*/, const FrameData& /*info*/) {}
    // `playerData` is the track's bound object (none in the headless runtime: null).
    virtual void ProcessFrame(Playable& /*playable*/, const FrameData& /*info*/, void* /*playerData*/) {}
    virtual void OnGraphStart(Playable& /*playable*/) {}
    virtual void OnGraphStop(Playable& /*playable*/) {}

    static void Reflect(engine::TypeBuilder<PlayableBehaviour>& b) { b.Name("fx.PlayableBehaviour"); }
};

}  // namespace fx
