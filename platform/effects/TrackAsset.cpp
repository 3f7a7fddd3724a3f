#include "platform/effects/TrackAsset.h"

#include <algorithm>

#include "platform/core/TypeRegistry.h"
#include "platform/effects/PlayableGraph.h"

namespace fx {

double TrackAsset::duration() const {
    double end = 0.0;
    for (const TimelineClip& clip : clips) end = std::max(end, clip.end());
    return end;
}

Playable* TrackAsset::CreateTrackMixer(PlayableGraph& graph, engine::GameObject* /*owner*/, int /*inputCount*/) {
    return graph.CreatePlayable();
}

void TrackAsset::Reflect(engine::TypeBuilder<TrackAsset>& b) {
    b.Name("fx.TrackAsset");
    b.Base<PlayableAsset>();
    b.Field("name", &TrackAsset::name);
    b.Field("muted", &TrackAsset::muted);
    b.Field("clips", &TrackAsset::clips);
}

}  // namespace fx
