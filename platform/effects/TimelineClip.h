#pragma once

#include <memory>
#include <string>

#include "platform/core/TypeBuilder.h"
#include "platform/effects/PlayableAsset.h"

namespace fx {

// A clip on a track ("fx.TimelineClip"): it plays its asset from `start` for `duration`
// seconds of the sequence. Fields: start (>= 0), duration (>= 0), displayName, asset.
struct TimelineClip {
    double start = 0.0;
    double duration = 0.0;
    std::string displayName;
    std::shared_ptr<PlayableAsset> asset;

    [[nodiscard]] double end() const noexcept { return start + duration; }

    static void Reflect(engine::TypeBuilder<TimelineClip>& b);
};

}  // namespace fx
