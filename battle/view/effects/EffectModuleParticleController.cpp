/*
 * Drives a fixed list of particle systems as one effect and reports when it has ended. Stop clears
 * isPlaying_ and starts SoftStop, whose Wait coroutine polls AnyAlive and the two flags; Play and
 * StopImmediately influence a running wait through those flags and the particles themselves. The
 * refs are tested at each use, so a destroyed system is skipped.
 */
#include "battle/view/effects/EffectModuleParticleController.h"

#include "battle/view/effects/EffectModule.h"
#include "platform/core/GameObject.h"
#include "platform/core/Wait.h"

namespace Project::BattleModule {

EffectModuleParticleController::EffectModuleParticleController(EffectModule& module, std::function<void()> onStopped)
    : OnStopped(std::move(onStopped)) {
    for (fx::ParticleSystem* ps : module.gameObject()->GetComponentsInChildren<fx::ParticleSystem>(true))
        particleSystems_.emplace_back(ps);
}

void EffectModuleParticleController::SetSpeed(float speed) {
    for (const auto& ref : particleSystems_)
        if (fx::ParticleSystem* ps = ref.get()) ps->main().simulationSpeed = speed;
}

void EffectModuleParticleController::Play() {
    for (const auto& ref : particleSystems_)
        if (fx::ParticleSystem* ps = ref.get()) ps->Play();
    isStopped_ = false;
    isPlaying_ = true;
}

void EffectModuleParticleController::Pause() {
    for (const auto& ref : particleSystems_)
        if (fx::ParticleSystem* ps = ref.get()) ps->Pause();
}

void EffectModuleParticleController::Stop() {
    // Children are excluded (false) because the list already holds the systems of the whole
    // subtree.
    for (const auto& ref : particleSystems_)
        if (fx::ParticleSystem* ps = ref.get()) ps->Stop(false, fx::ParticleSystemStopBehavior::StopEmitting);
    // This has to be cleared before the wait starts: Wait gives up with false when particles are
    // alive and isPlaying_ is set.
    isPlaying_ = false;
    if (OnStopped) (void)SoftStop(weak_from_this(), OnStopped);  // not awaited
}

void EffectModuleParticleController::StopImmediately() {
    for (const auto& ref : particleSystems_)
        if (fx::ParticleSystem* ps = ref.get()) ps->Stop(false, fx::ParticleSystemStopBehavior::StopEmittingAndClear);
    isStopped_ = true;
    isPlaying_ = false;
    if (OnStopped) OnStopped();
}

bool EffectModuleParticleController::AnyAlive() const {
    for (const auto& ref : particleSystems_)
        if (const fx::ParticleSystem* ps = ref.get(); ps && ps->IsAlive()) return true;
    return false;
}

engine::Task<bool> EffectModuleParticleController::WaitForAllStopped(std::function<void()> onStopped) {
    return Wait(weak_from_this(), std::move(onStopped));
}

engine::Task<bool> EffectModuleParticleController::Wait(std::weak_ptr<EffectModuleParticleController> weak,
                                                        std::function<void()> onStopped) {
    for (;;) {
        {
            // The strong reference lives only in this block, so the controller is not kept alive
            // during the pause below.
            const auto self = weak.lock();
            if (!self) co_return false;  // the effect is gone: nobody to report to
            if (!self->AnyAlive()) {
                if (onStopped) onStopped();
                co_return true;
            }
            // Stop at 0 s and Play at 0.4 s: the poll near 0.6 s finds living particles and
            // isPlaying_ set, and ends without calling onStopped.
            if (self->isPlaying_) co_return false;
            if (self->isStopped_) co_return true;
        }
        co_await engine::WaitForSecondsRealtime(kPollSeconds);
    }
}

engine::Task<void> EffectModuleParticleController::SoftStop(std::weak_ptr<EffectModuleParticleController> weak,
                                                            std::function<void()> onStopped) {
    const bool stopped = co_await Wait(weak, std::move(onStopped));
    // The controller may have gone during the wait, so it is locked again before the result is
    // stored.
    if (const auto self = weak.lock()) self->isStopped_ = stopped;
}

}  // namespace Project::BattleModule
