#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/view/effects/EffectManager.h"
#include "battle/view/effects/EffectModule.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeBuilder.h"

namespace Project::BattleModule {

enum class PreviewType : int32_t { Attack = 0, AttackChain = 1, Hit = 2, Buff = 3 };

class EffectPreviewer;

// A target dummy of a preview ("Project.BattleModule.PreviewFighter"): its transform and the
// previewer on it, found when the owning previewer starts.
struct PreviewFighter {
    engine::Ref<engine::Transform> transform;
    engine::Ref<EffectPreviewer> previewer;

    static void Reflect(engine::TypeBuilder<PreviewFighter>& b);
};

// A target group; only its first fighter is ever a target ("Project.BattleModule.PreviewFighterArray").
struct PreviewFighterArray {
    std::vector<PreviewFighter> array;

    static void Reflect(engine::TypeBuilder<PreviewFighterArray>& b);
};

// Plays effect templates in a preview scene the way a fighter uses them
// ("Project.BattleModule.EffectPreviewer"): an attack flying to target dummies and hitting
// them, a chain of attacks from target to target, a hit on the spot, or a buff with start,
// periodic trigger and end effects. Every previewer plays through one shared effect manager;
// templates are registered and played under the decimal text of their instance id.
class EffectPreviewer : public engine::Behaviour {
public:
    using Templates = std::vector<engine::Ref<EffectModule>>;
    using Copies = std::vector<engine::Ref<EffectModule>>;

    PreviewType previewType = PreviewType::Attack;
    Templates effects;
    std::vector<PreviewFighterArray> hitters;
    float attackImpact = 0.3f;
    float chainDelay = 0.5f;
    float buffDuration = 2.0f;
    float buffTriggerDuration = 1.0f;
    bool isBuffTriggerStopPrevious = false;
    bool isBuffTriggerSequencePlay = false;
    int32_t buffTriggerSequenceIndex = 0;
    Templates effectsOnRemove;
    Templates effectsOnTrigger;

    bool buffPhaseFlag = false;
    float buffPhaseTime = 0.0f;
    float buffPhaseTriggerTime = 0.0f;
    Copies effectOnAddList;
    Copies effectOnTriggerList;

    // The manager every previewer plays through; null until the first previewer starts.
    [[nodiscard]] static EffectManager* effectManager();
    // Drops the shared manager (tests).
    static void ResetEffectManager();

    void PlayPreview();
    void onHit();
    void onBuffPhase();

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<EffectPreviewer>& b);

private:
    void playEffect(const Templates& templates, engine::Transform* attacker, engine::Transform* hitter, Copies* list);
    void playEffectWithArray(const Templates& templates, engine::Transform* attacker, Copies* list);
    engine::Routine attackRoutine(engine::Ref<engine::Transform> attacker, PreviewFighter hitter);
    engine::Routine chainRoutine(std::vector<PreviewFighter> fighters);
    static void StopAll(Copies& copies);
};

}  // namespace Project::BattleModule
