#pragma once

#include <string>
#include <vector>

#include "platform/effects/PlayableAsset.h"
#include "platform/effects/TimelineClip.h"

namespace fx {

// A track of a timeline ("fx.TrackAsset"): clips that feed one mixer. Track types derive
// from it and may take part in building the graph by overriding CreateTrackMixer. Fields:
// name, muted (a muted track is left out of the graph), clips.
class TrackAsset : public PlayableAsset {
public:
    std::string name;
    bool muted = false;
    std::vector<TimelineClip> clips;

    [[nodiscard]] const std::vector<TimelineClip>& GetClips() const noexcept { return clips; }
    // The end of the last clip.
    [[nodiscard]] double duration() const override;
    // The track's mixer in `graph`, which the clips' playables feed; `owner` is the
    // director's object. By default a playable without behaviour.
    virtual Playable* CreateTrackMixer(PlayableGraph& graph, engine::GameObject* owner, int inputCount);

    static void Reflect(engine::TypeBuilder<TrackAsset>& b);
};

}  // namespace fx
