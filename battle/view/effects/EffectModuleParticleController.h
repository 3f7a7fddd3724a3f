#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "battle/view/effects/IEffectController.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/effects/ParticleSystem.h"

namespace Project::BattleModule {

class EffectModule;

// Plays a particle effect through every particle system of its object and below (inactive
// ones included, taken when made). A soft stop stops the emission and polls every 300 ms of
// real time until no particle is alive, then reports; a new play meanwhile cancels that
// report, a hard stop makes it unneeded. The wait holds the controller weakly, so it ends
// quietly when the effect is destroyed. Made with std::make_shared.
class EffectModuleParticleController final : public IEffectController,
                                             public std::enable_shared_from_this<EffectModuleParticleController> {
public:
    static constexpr double kPollSeconds = 0.3;

    EffectModuleParticleController(EffectModule& module, std::function<void()> onStopped);

    void SetSpeed(float speed) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void StopImmediately() override;

    // Completes true once no particle system is alive (after calling onStopped) or a hard
    // stop has already reported, false when the effect was played again.
    engine::Task<bool> WaitForAllStopped(std::function<void()> onStopped);

    [[nodiscard]] bool isStopped() const noexcept { return isStopped_; }
    [[nodiscard]] bool isPlaying() const noexcept { return isPlaying_; }
    [[nodiscard]] const std::vector<engine::Ref<fx::ParticleSystem>>& particleSystems() const noexcept { return particleSystems_; }

private:
    [[nodiscard]] bool AnyAlive() const;
    static engine::Task<bool> Wait(std::weak_ptr<EffectModuleParticleController> self, std::function<void()> onStopped);
    static engine::Task<void> SoftStop(std::weak_ptr<EffectModuleParticleController> self, std::function<void()> onStopped);

    std::function<void()> OnStopped;
    std::vector<engine::Ref<fx::ParticleSystem>> particleSystems_;
    bool isStopped_ = false;
    bool isPlaying_ = false;
};

}  // namespace Project::BattleModule
