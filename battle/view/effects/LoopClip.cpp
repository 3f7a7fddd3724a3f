#include "battle/view/effects/LoopClip.h"

#include "platform/core/TypeRegistry.h"
#include "platform/effects/PlayableGraph.h"

namespace Project::BattleModule {

fx::Playable* LoopClip::CreatePlayable(fx::PlayableGraph& graph, engine::GameObject* /*owner*/) {
    auto copy = behaviour ? std::make_shared<LoopBehaviour>(*behaviour) : std::make_shared<LoopBehaviour>();
    return graph.CreatePlayable(std::move(copy));
}

void LoopClip::Reflect(engine::TypeBuilder<LoopClip>& type) {
    type.Name("Project.BattleModule.LoopClip");
    type.Base<fx::PlayableAsset>();
    type.Field("behaviour", &LoopClip::behaviour);
}

}  // namespace Project::BattleModule
