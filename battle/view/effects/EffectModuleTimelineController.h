#pragma once

#include <functional>

#include "battle/view/effects/DirectorStopSubscription.h"
#include "battle/view/effects/IEffectController.h"
#include "platform/core/Ref.h"
#include "platform/effects/PlayableDirector.h"

namespace Project::BattleModule {

class EffectModule;

// Plays a sequence effect through its director. A soft stop breaks every loop track of the
// sequence, which then plays to its end; every stop of the director, however it came,
// reports.
class EffectModuleTimelineController final : public IEffectController {
public:
    // Switches the director's automatic play off and listens to its stops.
    EffectModuleTimelineController(EffectModule& module, std::function<void()> onStopped);

    void SetSpeed(float speed) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void StopImmediately() override;
    void Dispose() { subscription_.Dispose(); }

    [[nodiscard]] fx::PlayableDirector* director() const { return director_.get(); }

private:
    void OnDirectorStopped();

    std::function<void()> OnStopped;
    engine::Ref<fx::PlayableDirector> director_;
    DirectorStopSubscription subscription_;
};

}  // namespace Project::BattleModule
