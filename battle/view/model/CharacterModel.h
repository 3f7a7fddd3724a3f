#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/core/BattleEnums.h"
#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/SkeletonAnimation.h"
#include "platform/animation/SpriteRenderer.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/Value.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace Project::BattleModule {

// The component at the root of every character model template: plays the nine fighter
// motions with legacy clips or 2D skeletal animation, answers their durations and motion-event
// times, switches skins and named states, and carries the push-body values.
class CharacterModel : public engine::Behaviour {
public:
    static constexpr int kMotionCount = 9;
    using MotionEvents = std::vector<double>;

    enum class ModelType : int32_t { EngineAnimation = 0, SkeletalAnimation = 1 };
    enum class SwitchControl : int32_t { Each = 0, Shared = 1 };

    // A named attachment that follows the current motion.
    struct Link {
        std::string stateName;
        engine::Ref<engine::ObjectTemplate> targetTemplate;  // {"asset": address} in the template
        bool enabled = false;
        bool keepGlobalScaleX = false;
        int32_t enabledState = -1;  // -1 not set since load, 0 off, 1 on
        engine::Ref<engine::Transform> idleParent, moveParent, victoryParent, deathParent, attackParent;
        engine::Ref<engine::Transform> skill_01Parent, skill_02Parent, skill_03Parent, skill_04Parent;
        engine::Ref<engine::Transform> runtimeTarget;
        engine::Ref<fx::ParticleSystem> runtimeTargetEffect;  // the attachment's particle system, if any
        std::optional<std::array<engine::Ref<engine::Transform>, kMotionCount>> linkParents;

        static void Reflect(engine::TypeBuilder<Link>& type);
    };

    // A named group of objects to show or hide.
    struct Activation {
        std::string stateName;
        bool enabled = false;
        int32_t enabledState = -1;
        std::vector<engine::Ref<engine::GameObject>> activeTargets;
        std::vector<engine::Ref<engine::GameObject>> inactiveTargets;

        static void Reflect(engine::TypeBuilder<Activation>& type);
    };

    // Where the objects of inactive motions are parked.
    static constexpr glm::vec3 INVISIBLE_POSITION{32765.0f, 0.0f, 0.0f};

    // Set in the template.
    float pushRadius = 0.5f;
    glm::vec2 pushOffset{0.0f, 0.0f};
    float mass = 1.0f;
    physics2d::RigidbodyType2D rigidbodyType = physics2d::RigidbodyType2D::Dynamic;
    engine::Ref<engine::GameObject> shadowObject;
    ModelType modelType = ModelType::EngineAnimation;
    SwitchControl switchControl = SwitchControl::Each;
    bool useCustomRender = false;
    engine::Value attackEffectTemplate, projectileEffectTemplate, hitEffectTemplate;  // read by nothing
    float performanceScale = 1.0f;
    std::string localDirectoryName;
    engine::Ref<anim::Animation> idle, move, victory, death, attack, skill_01, skill_02, skill_03, skill_04;
    engine::Ref<anim::Animation> clipControlAnimation;
    std::shared_ptr<anim::AnimationClip> idleClip, moveClip, victoryClip, deathClip, attackClip;
    std::shared_ptr<anim::AnimationClip> skill_01Clip, skill_02Clip, skill_03Clip, skill_04Clip;
    engine::Ref<anim::SkeletonAnimation> skeletonAnimation;
    std::string skeletonDefaultSkin;
    MotionEvents idleEvents, moveEvents, victoryEvents, deathEvents, attackEvents;
    MotionEvents skill01Events, skill02Events, skill03Events, skill04Events;
    std::vector<std::string> idleSequence, moveSequence, victorySequence, deathSequence, attackSequence;
    std::vector<std::string> skill01Sequence, skill02Sequence, skill03Sequence, skill04Sequence;
    std::vector<Link> linkSettings;
    std::vector<Activation> activationSettings;

    CharacterModel();
    ~CharacterModel() override;

    void DoEnable();
    void DoDisable();
    void SwitchMotion(CharacterMotion motion, bool isForceSwitchOnAttack);
    void SetSpeed(float speed);
    // Seconds; 0 for no motion or a motion without animation.
    [[nodiscard]] double GetMotionDuration(int32_t motion) const;
    [[nodiscard]] double GetMotionDuration(CharacterMotion motion) const { return GetMotionDuration(static_cast<int32_t>(motion)); }
    [[nodiscard]] double GetCurrentMotionDuration() const { return GetMotionDuration(currentMotion_); }
    // Sorted ascending; null for no motion or before the references are cached.
    [[nodiscard]] const MotionEvents* GetMotionEventTimes(int32_t motion) const;
    [[nodiscard]] const MotionEvents* GetMotionEventTimes(CharacterMotion motion) const { return GetMotionEventTimes(static_cast<int32_t>(motion)); }
    [[nodiscard]] const MotionEvents* GetCurrentMotionEventTimes() const { return GetMotionEventTimes(currentMotion_); }
    [[nodiscard]] bool isLoopMotion() const { return IsLoopMotion(currentMotion_); }
    void SetStateEnabled(std::string_view stateName, bool enabled);
    void ResetAllStateDefault();
    void SetParty(Party party);
    void SetFacing(bool isRight);
    void SetSkeletonSkin(const std::string& skinName);

    [[nodiscard]] int32_t currentMotion() const noexcept { return currentMotion_; }
    [[nodiscard]] Party party() const noexcept { return party_; }
    [[nodiscard]] float speed() const noexcept { return speed_; }
    [[nodiscard]] const std::string& skeletonCurrentSkin() const noexcept { return skeletonCurrentSkin_; }
    // The skeletal animation played on track 0 ("" when none).
    [[nodiscard]] std::string CurrentSkeletonAnimationName() const;

    void OnEnable() override { DoEnable(); }
    void OnDisable() override { DoDisable(); }

    // The default skeletal animation name of a motion ("idle", "skill_01", "death"); "" otherwise.
    [[nodiscard]] static std::string DefaultAnimationName(int32_t motion);
    [[nodiscard]] static bool IsLoopMotion(int32_t motion) { return motion >= 0 && motion <= 2; }
    // Tests: forgets the clip event times read so far.
    static void ResetClipEventTimesForTests();

    static void Reflect(engine::TypeBuilder<CharacterModel>& type);

private:
    void cacheReferences();
    void updateMaterial();
    void updateShadow(bool isUpdateFromModelEditor);
    void refreshLinks();
    void refreshActivations();
    void enableLink(Link& link, bool on);
    void enableActivation(Activation& activation, bool on);
    void setRuntimeTargetActive(Link& link, bool active);
    void playAnimationSequence(const std::vector<std::string>* sequence);
    [[nodiscard]] const std::vector<std::string>* getCurrentPlaySequence(int32_t motion) const;
    void onAnimationComplete();
    void PlaySkeletal(const std::string& name, bool loop);
    void UnsubscribeComplete();
    [[nodiscard]] anim::SkeletonAnimation* ReadySkeleton() const;
    [[nodiscard]] double DefaultSkeletalDuration(const std::shared_ptr<anim::SkeletonData>& data, int32_t motion) const;
    [[nodiscard]] anim::AnimationClipState* MotionState(int32_t motion) const;
    void SetRendererAlpha(anim::SpriteRenderer& renderer) const;

    // Run time.
    std::vector<engine::Ref<anim::Animation>> motionAnimations_;       // empty before caching
    std::vector<std::string> motionAnimationStates_;                     // state names
    std::vector<std::shared_ptr<anim::AnimationClip>> motionAnimationClips_;
    std::vector<glm::vec3> motionLocalPositions_;
    std::vector<MotionEvents> motionEventTimes_;
    std::vector<std::vector<engine::Ref<anim::SpriteRenderer>>> motionRenderers_;
    std::optional<std::vector<engine::Ref<anim::SpriteRenderer>>> shadowRenderers_;
    int32_t currentMotion_ = -1;
    Party party_ = Party::Player;
    float speed_ = 1.0f;
    int32_t sequenceIndex_ = 0;
    std::string skeletonCurrentSkin_;
    engine::Subscription completed_;
    // Durations of the motions' default skeletal animations, looked up once per skeleton data
    // (the data never changes; a new one clears them).
    mutable std::shared_ptr<const anim::SkeletonData> durationData_;
    mutable std::array<double, kMotionCount> defaultDurations_{};
    mutable uint32_t knownDurations_ = 0;

    static std::map<std::shared_ptr<anim::AnimationClip>, MotionEvents>& animationClipEventTimes();
};

}  // namespace Project::BattleModule
