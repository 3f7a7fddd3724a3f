#pragma once

#include <memory>

#include "battle/view/effects/LoopBehaviour.h"
#include "platform/effects/PlayableAsset.h"

namespace Project::BattleModule {

// A clip of a LoopTrack. Its playables run copies of its template behaviour, which the track
// gives the clip's times when the graph is built. Field: behaviour.
class LoopClip : public fx::PlayableAsset {
public:
    std::shared_ptr<LoopBehaviour> behaviour = std::make_shared<LoopBehaviour>();

    fx::Playable* CreatePlayable(fx::PlayableGraph& graph, engine::GameObject* owner) override;
    // No blending, looping, speed or extrapolation of its own.
    [[nodiscard]] fx::ClipCaps clipCaps() const override { return fx::ClipCaps::None; }

    static void Reflect(engine::TypeBuilder<LoopClip>& type);
};

}  // namespace Project::BattleModule
