#include "platform/effects/TimelineAsset.h"

#include <algorithm>

#include "platform/core/TypeRegistry.h"
#include "platform/effects/detail/CheckedField.h"

namespace fx {

std::vector<TrackAsset*> TimelineAsset::GetOutputTracks() const {
    std::vector<TrackAsset*> out;
    for (const auto& track : tracks)
        if (track) out.push_back(track.get());
    return out;
}

double TimelineAsset::duration() const {
    if (fixedDuration > 0.0) return fixedDuration;
    double end = 0.0;
    for (const auto& track : tracks)
        if (track) end = std::max(end, track->duration());
    return end;
}

void TimelineAsset::Reflect(engine::TypeBuilder<TimelineAsset>& b) {
    b.Name("fx.TimelineAsset");
    b.Base<PlayableAsset>();
    b.Field("name", &TimelineAsset::name);
    detail::CheckedField(b, "fixedDuration", &TimelineAsset::fixedDuration, &detail::NotNegative<double>,
                         "0 or more seconds");
    b.Field("tracks", &TimelineAsset::tracks);
}

}  // namespace fx
