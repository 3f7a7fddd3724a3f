#pragma once

#include <cstdint>

#include "platform/core/TypeBuilder.h"

namespace engine {
class GameObject;
}

namespace fx {

class Playable;
class PlayableGraph;

// What a clip's asset offers the timeline editor beyond playing (blending, looping, speed,
// extrapolation); the headless runtime reads none of it.
enum class ClipCaps : int32_t { None = 0, Looping = 1, Extrapolation = 2, ClipIn = 4, SpeedMultiplier = 8, Blending = 16, All = 31 };

// An asset a director or a clip plays ("fx.PlayableAsset"): it makes its playable when a
// graph is built.
class PlayableAsset {
public:
    virtual ~PlayableAsset() = default;

    // The playable of this asset in `graph`, for the director's object `owner`: by default a
    // playable without behaviour.
    virtual Playable* CreatePlayable(PlayableGraph& graph, engine::GameObject* owner);
    // Seconds; 0 when the asset has no length of its own.
    [[nodiscard]] virtual double duration() const { return 0.0; }
    [[nodiscard]] virtual ClipCaps clipCaps() const { return ClipCaps::None; }

    static void Reflect(engine::TypeBuilder<PlayableAsset>& b) { b.Name("fx.PlayableAsset"); }
};

}  // namespace fx
