#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/effects/PlayableAsset.h"
#include "platform/effects/TrackAsset.h"

namespace fx {

// A timeline sequence ("fx.TimelineAsset"): tracks of clips on one time line. Its duration
// is `fixedDuration` when that is above 0, else the end of its last clip. Each track names
// its type under "class":
//   {"class": "fx.TimelineAsset", "tracks": [{"class": "fx.TrackAsset", "name": "Glow",
//     "clips": [{"start": 0, "duration": 1.5, "asset": {"class": "fx.PlayableAsset"}}]}]}
// Fields: name, fixedDuration (>= 0), tracks.
class TimelineAsset : public PlayableAsset {
public:
    std::string name;
    double fixedDuration = 0.0;
    std::vector<std::shared_ptr<TrackAsset>> tracks;

    // Every track, in order.
    [[nodiscard]] std::vector<TrackAsset*> GetOutputTracks() const;
    [[nodiscard]] double duration() const override;

    static void Reflect(engine::TypeBuilder<TimelineAsset>& b);
};

}  // namespace fx
