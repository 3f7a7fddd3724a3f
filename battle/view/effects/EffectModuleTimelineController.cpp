/*
 * Maps effect calls onto one playable director and leaves the reporting to the director's stop
 * event, so neither stop method calls OnStopped itself.
 */
#include "battle/view/effects/EffectModuleTimelineController.h"

#include "battle/view/effects/EffectModule.h"
#include "battle/view/effects/LoopTrack.h"
#include "platform/effects/TimelineAsset.h"

namespace Project::BattleModule {

EffectModuleTimelineController::EffectModuleTimelineController(EffectModule& module, std::function<void()> onStopped)
    : OnStopped(std::move(onStopped)), director_(module.mainSequenceDirector) {
    if (fx::PlayableDirector* d = director_.get()) {
        d->SetPlayOnAwake(false);
        subscription_ = DirectorStopSubscription(d, [this] { OnDirectorStopped(); });
    }
}

void EffectModuleTimelineController::OnDirectorStopped() {
    if (OnStopped) OnStopped();
}

void EffectModuleTimelineController::SetSpeed(float speed) {
    fx::PlayableDirector* d = director_.get();
    if (!d) return;
    // The speed is set on the graph's root playable, so a graph must exist first; building it here
    // lets a speed be set before the first Play.
    if (!d->playableGraph()) d->RebuildGraph();
    if (fx::Playable* root = d->playableGraph()->GetRootPlayable(0)) root->SetSpeed(speed);
}

void EffectModuleTimelineController::Play() {
    if (fx::PlayableDirector* d = director_.get()) {
        // Rewinding first makes a replay start at the beginning, even after a pause part-way.
        d->SetTime(0.0);
        d->Play();
    }
}

void EffectModuleTimelineController::Pause() {
    if (fx::PlayableDirector* d = director_.get()) d->Pause();
}

void EffectModuleTimelineController::Stop() {
    fx::PlayableDirector* d = director_.get();
    const fx::TimelineAsset* sequence = d ? d->timeline() : nullptr;
    if (!sequence) return;
    // Only loop tracks are touched and the director keeps running, so OnStopped comes later, from
    // the director's own stop.
    for (fx::TrackAsset* track : sequence->GetOutputTracks())
        if (const auto* loop = dynamic_cast<const LoopTrack*>(track)) loop->BreakThrough(*d);
}

void EffectModuleTimelineController::StopImmediately() {
    if (fx::PlayableDirector* d = director_.get()) d->Stop();
}

}  // namespace Project::BattleModule
