/*
 * Saves a line's points when made and writes them back on play, while the end of the effect
 * reaches OnStopped either through the director's stop event or by a direct call.
 */
#include "battle/view/effects/EffectModuleLineRendererController.h"

#include <algorithm>

#include "battle/view/effects/EffectModule.h"

namespace Project::BattleModule {

EffectModuleLineRendererController::EffectModuleLineRendererController(EffectModule& module, std::function<void()> onStopped)
    : OnStopped(std::move(onStopped)), lineRenderer(module.mainLineRenderer), director(module.lineStopDirector) {
    if (const fx::LineRenderer* line = lineRenderer.get()) originPos = line->GetPositions();
    if (fx::PlayableDirector* d = director.get()) {
        // With wrap mode None the director stops by itself at the end of its sequence, and that
        // stop is what reports after Stop().
        d->SetExtrapolationMode(fx::DirectorWrapMode::None);
        d->SetPlayOnAwake(false);
        subscription_ = DirectorStopSubscription(d, [this] { OnDirectorStopped(); });
    }
}

void EffectModuleLineRendererController::OnDirectorStopped() {
    if (OnStopped) OnStopped();
}

void EffectModuleLineRendererController::SetSpeed(float /*speed*/) {}

void EffectModuleLineRendererController::Play() {
    fx::LineRenderer* line = lineRenderer.get();
    if (!line) return;
    // The line's point count may differ from the saved one, so only indices valid in both are
    // written: 5 points now and 3 saved restores 3.
    const int count = std::min(line->positionCount(), static_cast<int>(originPos.size()));
    for (int i = 0; i < count; ++i) line->SetPosition(i, originPos[static_cast<std::size_t>(i)]);
}

void EffectModuleLineRendererController::Stop() {
    if (fx::PlayableDirector* d = director.get()) {
        d->SetTime(0.0);
        d->Play();
        return;
    }
    if (OnStopped) OnStopped();
}

void EffectModuleLineRendererController::StopImmediately() {
    if (OnStopped) OnStopped();
}

}  // namespace Project::BattleModule
