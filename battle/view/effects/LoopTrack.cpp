#include "battle/view/effects/LoopTrack.h"

#include "battle/view/effects/LoopBehaviourData.h"
#include "battle/view/effects/LoopClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace Project::BattleModule {

void LoopTrack::BreakThrough(fx::PlayableDirector& director) const {
    if (auto* data = director.GetComponent<LoopBehaviourData>()) data->stopLoopFlags[this] = true;
}

fx::Playable* LoopTrack::CreateTrackMixer(fx::PlayableGraph& graph, engine::GameObject* owner, int inputCount) {
    if (owner) {
        auto* data = owner->GetComponent<LoopBehaviourData>();
        if (!data) data = owner->AddComponent<LoopBehaviourData>();
        data->loopings.clear();
        data->stopLoopFlags.clear();
    }
    for (const fx::TimelineClip& clip : clips) {
        auto* loopClip = dynamic_cast<LoopClip*>(clip.asset.get());
        if (!loopClip || !loopClip->behaviour) continue;
        loopClip->behaviour->StartTime = clip.start;
        loopClip->behaviour->EndTime = clip.end();
        loopClip->behaviour->track = this;
    }
    return fx::TrackAsset::CreateTrackMixer(graph, owner, inputCount);
}

void LoopTrack::Reflect(engine::TypeBuilder<LoopTrack>& type) {
    type.Name("Project.BattleModule.LoopTrack");
    type.Base<fx::TrackAsset>();
}

}  // namespace Project::BattleModule
