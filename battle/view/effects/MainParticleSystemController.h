#pragma once

#include <functional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/ParticleSystemStoppedListener.h"

namespace Project::BattleModule {

// Plays, pauses, resumes and stops a particle hierarchy outside the effect pools through its
// main system (the one on its own object), and calls stopCallback once every watched system
// has stopped since the last Play. Watched are the active systems of the hierarchy except
// those that a sub-emitter module names. Initialize must run before the other operations.
class MainParticleSystemController : public engine::Behaviour {
public:
    // On each watched system's object: passes that system's stop on to the controller.
    class SubParticleSystemStopListener : public engine::Behaviour, public fx::ParticleSystemStoppedListener {
    public:
        engine::Ref<MainParticleSystemController> main;
        int index = 0;

        void OnParticleSystemStopped() override;
        static void Reflect(engine::TypeBuilder<SubParticleSystemStopListener>& type);
    };

    std::function<void()> stopCallback;

    void Initialize();
    void Play();
    void Pause();
    void Resume();
    // Looping hierarchies stop emitting and play out; others are left to end by themselves.
    void Stop();
    void StopImmediately();
    void SetSpeed(float speed);
    void onSubParticleSystemStopped(int index);

    [[nodiscard]] fx::ParticleSystem* mainSystem() const { return mainSystem_.get(); }
    [[nodiscard]] const std::vector<engine::Ref<fx::ParticleSystem>>& allSystems() const noexcept { return allSystems_; }
    [[nodiscard]] const std::vector<bool>& stoppedFlags() const noexcept { return stoppedFlags_; }
    [[nodiscard]] bool isLoop() const noexcept { return isLoop_; }

    static void Reflect(engine::TypeBuilder<MainParticleSystemController>& type);

private:
    engine::Ref<fx::ParticleSystem> mainSystem_;
    std::vector<engine::Ref<fx::ParticleSystem>> allSystems_;
    std::vector<bool> stoppedFlags_;
    bool isLoop_ = false;
    static std::vector<engine::Ref<fx::ParticleSystem>> tempList;
};

}  // namespace Project::BattleModule
