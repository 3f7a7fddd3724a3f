#pragma once

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/view/effects/DirectorStopSubscription.h"
#include "battle/view/effects/IEffectController.h"
#include "platform/core/Ref.h"
#include "platform/effects/LineRenderer.h"
#include "platform/effects/PlayableDirector.h"

namespace Project::BattleModule {

class EffectModule;

// Plays a line effect: a play restores the line's points, a soft stop plays the optional stop
// sequence (whose end reports) or reports at once, a hard stop reports at once. Speed changes
// do nothing.
class EffectModuleLineRendererController final : public IEffectController {
public:
    EffectModuleLineRendererController(EffectModule& module, std::function<void()> onStopped);

    void SetSpeed(float speed) override;
    void Play() override;
    void Pause() override {}
    void Stop() override;
    void StopImmediately() override;
    void Dispose() { subscription_.Dispose(); }

private:
    void OnDirectorStopped();

    std::function<void()> OnStopped;
    engine::Ref<fx::LineRenderer> lineRenderer;
    engine::Ref<fx::PlayableDirector> director;
    std::vector<glm::vec3> originPos;
    DirectorStopSubscription subscription_;
};

}  // namespace Project::BattleModule
