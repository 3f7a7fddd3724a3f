#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeBuilder.h"
#include "platform/effects/LineRenderer.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/PlayableDirector.h"
#include "platform/effects/TrailRenderer.h"
#include "platform/render/Camera.h"

namespace Project::BattleModule {

class IEffectController;

enum class EffectMain : int32_t { None = 0, SequenceDirector = 1, ParticleSystem = 2, LineRenderer = 3, MultiEffect = 4 };
// How Stop ends an effect: at once (Hard) or after it has played out (Soft).
enum class EffectStop : int32_t { Hard = 0, Soft = 1 };
// How a multi-effect plays its children: all at once, or one after another.
enum class MultiPlayMode : int32_t { Spawn = 0, Phase = 1 };

// The component at the root of every effect template, and the handle of a playing copy: its
// kind and authored data, and the state of the current play (what it follows, where it goes,
// how fast it runs, how long it has run, whom to tell when it has stopped). Copies are pooled
// and placed by the effect manager, moved by the effect updater and played by one controller
// per kind. A handle is valid until its stop is reported; then the copy may be handed out
// again.
//
// Template fields: effectMain, effectStop, mainSequenceDirector, mainParticleSystem,
// mainLineRenderer, multiEffects, multiPlayMode, isTimingFromTrack, isBreakControllable,
// controllableDatas, lineStartOffset, lineEndOffset, lineStopDirector, lineOriginalPositions,
// billboardTargets, relativeBillboardTargets, lifeTime (seconds; exactly -1 is endless),
// selfPlaySpeed.
class EffectModule : public engine::Behaviour {
public:
    // A part of the effect that the updater moves.
    struct Controllable {
        // The effect whose master, target, offset and time drive the part.
        engine::Ref<EffectModule> effect;
        engine::Ref<engine::Transform> controlTarget;
        bool isFollowed = false;     // kept on the master
        bool isDirectional = false;  // flown from the master toward the target
        float emitTime = 0.0f;       // effect seconds: start of the flight
        float impactTime = 0.0f;     // effect seconds: arrival
        float effectDistance = 0.0f; // how far short of the destination the flight ends

        static void Reflect(engine::TypeBuilder<Controllable>& type);
    };
    using StopCallback = std::function<void(EffectModule*)>;

    // Authored.
    EffectMain effectMain = EffectMain::None;
    EffectStop effectStop = EffectStop::Hard;
    engine::Ref<fx::PlayableDirector> mainSequenceDirector;
    engine::Ref<fx::ParticleSystem> mainParticleSystem;
    engine::Ref<fx::LineRenderer> mainLineRenderer;
    std::vector<engine::Ref<EffectModule>> multiEffects;  // phase order; entries may be empty
    MultiPlayMode multiPlayMode = MultiPlayMode::Spawn;
    bool isTimingFromTrack = false;  // no run-time behaviour depends on it
    bool isBreakControllable = true;
    std::vector<Controllable> controllableDatas;
    glm::vec3 lineStartOffset{0.0f};
    glm::vec3 lineEndOffset{0.0f};
    engine::Ref<fx::PlayableDirector> lineStopDirector;
    std::vector<glm::vec3> lineOriginalPositions;
    std::vector<engine::Ref<engine::Transform>> billboardTargets;
    std::vector<engine::Ref<engine::Transform>> relativeBillboardTargets;
    float lifeTime = 5.0f;

    // Run time.
    std::vector<bool> multiEffectStopFlags;  // one per child: reported or empty
    int currentPhase = 0;
    StopCallback onEffectStopped;
    float timePosition = 0.0f;  // effect seconds since the play began
    std::vector<engine::Ref<fx::TrailRenderer>> trailRenderers;
    std::vector<float> trailRendererTimes;
    glm::vec3 originScale{1.0f};
    std::shared_ptr<IEffectController> controller;
    engine::Ref<engine::Transform> master;
    glm::vec3 fromPosition{0.0f};
    engine::Ref<engine::Transform> target;
    glm::vec3 destPosition{0.0f};
    glm::vec3 offset{0.0f};  // world offset added to the master's position
    std::string effectId;    // the template name (pool key) of the copy
    engine::Ref<render::Camera> worldCamera;

    EffectModule();
    ~EffectModule() override;

    [[nodiscard]] engine::Transform* _transform();
    [[nodiscard]] float LifeTime() const noexcept { return lifeTime; }
    [[nodiscard]] float globalPlaySpeed() const noexcept { return globalPlaySpeed_; }
    void globalPlaySpeed(float speed) { globalPlaySpeed_ = speed; }
    [[nodiscard]] float selfPlaySpeed() const noexcept { return selfPlaySpeed_; }
    void selfPlaySpeed(float speed) { selfPlaySpeed_ = speed; }
    [[nodiscard]] float currentPlaySpeed() const noexcept { return currentPlaySpeed_; }
    void currentPlaySpeed(float speed) { currentPlaySpeed_ = speed; }
    [[nodiscard]] bool allowUpdateControllable() const noexcept { return allowUpdateControllable_; }
    void allowUpdateControllable(bool allow) { allowUpdateControllable_ = allow; }

    // When created: the scale, trails and controller of the copy.
    void Awake() override;
    void OnDestroy() override;

    void InitilaizeTrailRenderer();
    // Makes the controller of the kind (replacing one made before).
    void Initialize();
    // Readies a copy for its pool set: active state, name and pool key, local placement and
    // scale, fixed points and stop callback.
    void InitializeControlData(const std::string& name, StopCallback onStopped, bool isActive);
    // Forgets the play's references (the pool set takes the copy back).
    void Reset();

    void SetGlobalPlaySpeed(float speed);
    void SetSelfPlaySpeed(float speed);
    void SetPlaySpeed(float speed);
    void PlayEffect();
    void NextPhase();
    void Stop();
    void HardStopEffect();
    void SoftStopEffect();
    void onMultiEffectStop(EffectModule* subEffect);
    void UpdateTrailRenderers();
    void UpdateCameraFunction();

    static void Reflect(engine::TypeBuilder<EffectModule>& type);

private:
    // Tells onEffectStopped, when set, that this effect has stopped.
    void Report();
    [[nodiscard]] std::function<void()> ReportCallback();
    [[nodiscard]] EffectModule* Child(std::size_t index) const { return multiEffects[index].get(); }
    [[nodiscard]] std::function<void(EffectModule*)> MultiStopCallback();

    float globalPlaySpeed_ = 1.0f;
    float selfPlaySpeed_ = 1.0f;
    float currentPlaySpeed_ = 1.0f;
    bool allowUpdateControllable_ = true;
    engine::Ref<engine::Transform> cacheTransform;
};

}  // namespace Project::BattleModule
