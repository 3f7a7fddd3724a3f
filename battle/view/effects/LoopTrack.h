#pragma once

#include "platform/effects/PlayableDirector.h"
#include "platform/effects/TrackAsset.h"

namespace Project::BattleModule {

// A timeline track whose clips (LoopClip) loop while the director plays, jumping back to the
// clip's start whenever the time leaves the clip, until BreakThrough asks the track's loops on
// that director to end; the sequence then plays on past the clip. The loop state lives in a
// LoopBehaviourData on each director's object, so one sequence can run on many directors.
class LoopTrack : public fx::TrackAsset {
public:
    // Asks this track's loops on `director` to end: the next loop clip of the track that the
    // time leaves is left for good. Nothing when the director's object has no loop state.
    void BreakThrough(fx::PlayableDirector& director) const;

    // Puts (or empties) the director's loop state and gives every loop clip its times and
    // track, then makes the standard mixer.
    fx::Playable* CreateTrackMixer(fx::PlayableGraph& graph, engine::GameObject* owner, int inputCount) override;

    static void Reflect(engine::TypeBuilder<LoopTrack>& type);
};

}  // namespace Project::BattleModule
