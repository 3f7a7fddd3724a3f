#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace fx {

enum class ParticleSystemStopAction : int32_t { None = 0, Disable = 1, Destroy = 2, Callback = 3 };
enum class ParticleSystemStopBehavior : int32_t { StopEmittingAndClear = 0, StopEmitting = 1 };

// A headless particle system ("fx.ParticleSystem"): it keeps the death time of every live
// particle, nothing is drawn. While it emits, each cycle of `duration` seconds starts with a
// burst and emits `rateOverTime` particles per second, each living `startLifetime` seconds;
// a looping system starts the next cycle, another stops emitting at the end of its cycle.
// Simulation time is frame time x simulationSpeed. A system stops (playing no more) once it
// neither emits nor has live particles; then its stop action runs: Disable deactivates its
// object, Destroy destroys it, Callback tells every ParticleSystemStoppedListener on its
// object. Deactivating its object clears it silently; enabling it plays it when playOnAwake
// is set. "withChildren" operations also reach the systems below its object.
// Fields: main {duration (> 0, default 5), loop (true), startLifetime (>= 0, 5),
// simulationSpeed (>= 0, 1), playOnAwake (true), stopAction (None), maxParticles (1000)},
// emission {enabled (true), rateOverTime (10), burstCount (0)}, subEmitters {enabled (false),
// systems (references to the systems its particles spawn)}.
class ParticleSystem : public engine::Behaviour {
public:
    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        float startLifetime = 5.0f;
        float simulationSpeed = 1.0f;
        bool playOnAwake = true;
        ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
        int32_t maxParticles = 1000;

        static void Reflect(engine::TypeBuilder<MainModule>& b);
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;
        int32_t burstCount = 0;

        static void Reflect(engine::TypeBuilder<EmissionModule>& b);
    };
    struct SubEmittersModule {
        bool enabled = false;
        std::vector<engine::Ref<ParticleSystem>> systems;

        [[nodiscard]] int subEmittersCount() const noexcept { return static_cast<int>(systems.size()); }
        // Null outside the list or for a destroyed system.
        [[nodiscard]] ParticleSystem* GetSubEmitterSystem(int index) const;
        static void Reflect(engine::TypeBuilder<SubEmittersModule>& b);
    };

    [[nodiscard]] MainModule& main() noexcept { return main_; }
    [[nodiscard]] const MainModule& main() const noexcept { return main_; }
    [[nodiscard]] EmissionModule& emission() noexcept { return emission_; }
    [[nodiscard]] const SubEmittersModule& subEmitters() const noexcept { return subEmitters_; }
    [[nodiscard]] SubEmittersModule& subEmitters() noexcept { return subEmitters_; }

    // Starts emitting from the start of a cycle (a paused system resumes instead; an emitting
    // one goes on).
    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    // Stops emitting; live particles play out unless they are cleared.
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    // Removes the live particles.
    void Clear(bool withChildren = true);
    // Emitting or holding live particles (this system, or any below it).
    [[nodiscard]] bool IsAlive(bool withChildren = true) const;

    [[nodiscard]] bool isPlaying() const noexcept { return playing_ && !paused_; }
    [[nodiscard]] bool isPaused() const noexcept { return paused_; }
    [[nodiscard]] bool isStopped() const noexcept { return !playing_; }
    [[nodiscard]] bool isEmitting() const noexcept { return playing_ && emitting_; }
    [[nodiscard]] int particleCount() const noexcept { return static_cast<int>(deaths_.size()); }
    // Seconds into the current cycle.
    [[nodiscard]] float time() const noexcept { return static_cast<float>(cycleTime_); }

    // Advances the simulation by `seconds` of frame time (what every frame's Update does).
    void Advance(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<ParticleSystem>& b);

private:
    // The system and, when asked, the systems below it.
    [[nodiscard]] std::vector<ParticleSystem*> Systems(bool withChildren) const;
    void PlaySelf();
    void StopSelf(ParticleSystemStopBehavior behavior);
    void Emit(double from, double step);
    void Spawn(double birth, int count);
    void EndIfDone();
    void Stopped();

    MainModule main_;
    EmissionModule emission_;
    SubEmittersModule subEmitters_;

    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    double age_ = 0.0;        // simulated seconds since creation
    double cycleTime_ = 0.0;  // seconds into the current cycle
    double pending_ = 0.0;    // fraction of a particle owed by the emission rate
    std::deque<double> deaths_;  // ascending
};

}  // namespace fx
