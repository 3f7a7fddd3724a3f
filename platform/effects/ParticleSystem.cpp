/*
 * Runs particles as bare death times on a clock, age_, that this code moves only forward. Each
 * frame Update calls Advance, which moves age_, lets Emit and Spawn add death times to deaths_,
 * drops those that have passed and asks EndIfDone whether the run is over; Stopped then resets the
 * state and carries out the stop action. The public calls gather their targets through Systems and
 * act on them one by one. A run has three flags: playing_ lasts until the last particle is gone,
 * emitting_ ends earlier, and paused_ freezes both.
 */
#include "platform/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/effects/ParticleSystemStoppedListener.h"
#include "platform/effects/detail/CheckedField.h"
namespace fx {
using detail::CheckedField;
using detail::NotNegative;
using detail::Positive;

// The ranges are handed to CheckedField as a test and its wording. Code that writes through main()
// does not pass these tests, which is why Spawn, Emit and Advance clamp the values again when they
// use them.
void ParticleSystem::MainModule::Reflect(engine::TypeBuilder<MainModule>& b) {
    b.Name("fx.ParticleSystem+MainModule");
    CheckedField(b, "duration", &MainModule::duration, &Positive<float>, "a positive number of seconds");
    b.Field("loop", &MainModule::loop);
    CheckedField(b, "startLifetime", &MainModule::startLifetime, &NotNegative<float>, "0 or more seconds");
    CheckedField(b, "simulationSpeed", &MainModule::simulationSpeed, &NotNegative<float>, "0 or more");
    b.Field("playOnAwake", &MainModule::playOnAwake);
    b.Field("stopAction", &MainModule::stopAction);
    CheckedField(b, "maxParticles", &MainModule::maxParticles, &NotNegative<int32_t>, "0 or more");
}

void ParticleSystem::EmissionModule::Reflect(engine::TypeBuilder<EmissionModule>& b) {
    b.Name("fx.ParticleSystem+EmissionModule");
    b.Field("enabled", &EmissionModule::enabled);
    CheckedField(b, "rateOverTime", &EmissionModule::rateOverTime, &NotNegative<float>, "0 or more particles a second");
    CheckedField(b, "burstCount", &EmissionModule::burstCount, &NotNegative<int32_t>, "0 or more");
}

ParticleSystem* ParticleSystem::SubEmittersModule::GetSubEmitterSystem(int index) const {
    if (index < 0 || index >= subEmittersCount()) return nullptr;
    return systems[static_cast<std::size_t>(index)].get();
}

void ParticleSystem::SubEmittersModule::Reflect(engine::TypeBuilder<SubEmittersModule>& b) {
    b.Name("fx.ParticleSystem+SubEmittersModule");
    b.Field("enabled", &SubEmittersModule::enabled);
    b.Field("systems", &SubEmittersModule::systems);
}

// This system comes first and is skipped in the search result, so it is handled once. The pointers
// are plain ones: a caller whose work can run stop actions must wrap them in Ref before starting,
// as Stop and Clear do.
std::vector<ParticleSystem*> ParticleSystem::Systems(bool withChildren) const {
    if (!withChildren) return {const_cast<ParticleSystem*>(this)};
    std::vector<ParticleSystem*> out{const_cast<ParticleSystem*>(this)};
    for (ParticleSystem* s : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (s != this) out.push_back(s);
    return out;
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* s : Systems(withChildren)) s->PlaySelf();
}

void ParticleSystem::PlaySelf() {
    // Must come before the restart below: resuming keeps cycleTime_ and pending_ and fires no
    // second burst.
    if (paused_) {  // resumes where it was
        paused_ = false;
        return;
    }
    // A system that has stopped emitting but still has live particles passes this test. It begins
    // a new cycle and keeps those particles, since their death times are on the same age_ clock.
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    cycleTime_ = 0.0;
    pending_ = 0.0;
    Spawn(age_, emission_.enabled ? emission_.burstCount : 0);
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* s : Systems(withChildren))
        if (s->playing_) s->paused_ = true;
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    // Collected first: a stop action may deactivate or destroy objects below.
    std::vector<engine::Ref<ParticleSystem>> systems;
    for (ParticleSystem* s : Systems(withChildren)) systems.emplace_back(s);
    for (const auto& ref : systems)
        if (ParticleSystem* s = ref.get()) s->StopSelf(behavior);
}

void ParticleSystem::StopSelf(ParticleSystemStopBehavior behavior) {
    // A system that is already stopped leaves here, so its stop action does not run again.
    if (!playing_) return;
    emitting_ = false;
    // Advance does nothing while paused, so a paused system must be released or its remaining
    // particles would never run out and the stop would never complete.
    paused_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) deaths_.clear();
    EndIfDone();
}

void ParticleSystem::Clear(bool withChildren) {
    std::vector<engine::Ref<ParticleSystem>> systems;
    for (ParticleSystem* s : Systems(withChildren)) systems.emplace_back(s);
    for (const auto& ref : systems)
        if (ParticleSystem* s = ref.get()) {
            s->deaths_.clear();
            // A paused system is left paused even when nothing remains. If it had also finished
            // emitting, it ends on the first Advance with a positive step after it resumes.
            if (!s->paused_) s->EndIfDone();
        }
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    for (const ParticleSystem* s : Systems(withChildren))
        if (s->playing_ && (s->emitting_ || !s->deaths_.empty())) return true;
    return false;
}

// Particles over maxParticles are dropped, not postponed: with 995 alive, a limit of 1000 and a
// count of 10, five are added. The sorted insert keeps deaths_ ascending even if startLifetime was
// shortened between spawns, and Advance relies on that order because it looks only at the front.
void ParticleSystem::Spawn(double birth, int count) {
    const double death = birth + std::max(0.0f, main_.startLifetime);
    for (int i = 0; i < count && static_cast<int>(deaths_.size()) < main_.maxParticles; ++i)
        deaths_.insert(std::upper_bound(deaths_.begin(), deaths_.end(), death), death);
}

// Cuts the step at cycle ends so that each burst gets its proper birth time; particles from the
// rate are born at the end of their slice. With duration 5, cycleTime_ 4.75, rate 10, nothing
// pending and a step of 0.5, the first slice of 0.25 owes 2.5 particles and spawns 2. The loop
// then fires its burst, and the second slice owes 0.5 + 2.5 and spawns 3.
void ParticleSystem::Emit(double from, double step) {
    // Shorter cycles than this would spin; a template cannot author them.
    const double duration = std::max(1e-3, static_cast<double>(main_.duration));
    const double rate = emission_.enabled ? std::max(0.0f, emission_.rateOverTime) : 0.0;
    double at = from;
    double remaining = step;
    while (remaining > 0.0 && emitting_) {
        const double advance = std::min(remaining, duration - cycleTime_);
        pending_ += rate * advance;
        const double whole = std::floor(pending_);
        pending_ -= whole;
        at += advance;
        remaining -= advance;
        cycleTime_ += advance;
        // The cap keeps the conversion to int in range when the rate is huge.
        Spawn(at, static_cast<int>(std::min(whole, 1e6)));
        if (cycleTime_ >= duration) {
            if (main_.loop) {
                cycleTime_ = 0.0;
                Spawn(at, emission_.enabled ? emission_.burstCount : 0);
            } else {
                cycleTime_ = duration;
                emitting_ = false;
            }
        }
    }
}

void ParticleSystem::Advance(float seconds) {
    if (!playing_ || paused_) return;
    const double step = static_cast<double>(seconds) * std::max(0.0f, main_.simulationSpeed);
    // Written as a negated comparison so that NaN is rejected along with zero and negative steps.
    // An infinite step would make age_ useless for good.
    if (!(step > 0.0) || !std::isfinite(step)) return;
    const double from = age_;
    age_ += step;
    if (emitting_) Emit(from, step);
    while (!deaths_.empty() && deaths_.front() <= age_) deaths_.pop_front();
    EndIfDone();
}

void ParticleSystem::EndIfDone() {
    if (playing_ && !emitting_ && deaths_.empty()) Stopped();
}

// The flags are reset before the action runs. Resetting them afterwards would wipe out a Play made
// by a listener.
void ParticleSystem::Stopped() {
    playing_ = false;
    emitting_ = false;
    paused_ = false;
    cycleTime_ = 0.0;
    switch (main_.stopAction) {
        case ParticleSystemStopAction::None: break;
        case ParticleSystemStopAction::Disable: gameObject()->SetActive(false); break;
        case ParticleSystemStopAction::Destroy: engine::Object::Destroy(gameObject()); break;
        case ParticleSystemStopAction::Callback: {
            const engine::Ref<ParticleSystem> self(this);
            for (std::size_t i = 0; i < gameObject()->componentCount() && self; ++i)
                if (auto* listener = dynamic_cast<ParticleSystemStoppedListener*>(gameObject()->GetComponentAt(i)))
                    listener->OnParticleSystemStopped();
            break;
        }
    }
}

void ParticleSystem::OnEnable() {
    if (main_.playOnAwake) PlaySelf();
}

// Clears the state directly instead of through EndIfDone, so no stop action runs.
void ParticleSystem::OnDisable() {
    playing_ = false;
    emitting_ = false;
    paused_ = false;
    cycleTime_ = 0.0;
    deaths_.clear();
}

void ParticleSystem::Update() { Advance(engine::Time::deltaTime()); }

void ParticleSystem::Reflect(engine::TypeBuilder<ParticleSystem>& b) {
    b.Name("fx.ParticleSystem");
    b.Field("main", &ParticleSystem::main_);
    b.Field("emission", &ParticleSystem::emission_);
    b.Field("subEmitters", &ParticleSystem::subEmitters_);
}

}  // namespace fx
