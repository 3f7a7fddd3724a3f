#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "battle/core/BattleEnums.h"
#include "battle/core/PresentationServices.h"
#include "platform/core/Value.h"

// Requests consumed by the battle core's systems. None has a reset hook: a fresh record is
// all zero, false, empty or none, whatever a field means.

namespace Project::BattleModule {

// A hit, on an entity of its own, beside AddonAttack or AddonSkill and AddonMelee or AddonRanged.
struct DealDamage {
    std::string name;
    std::string callbackTag;
    int attacker = 0;
    int hitter = 0;
    bool ignoreCategoryAggravation = false;
    bool ignoreCategoryMitigation = false;
    bool ignoreRangeAggravation = false;
    bool ignoreRangeMitigation = false;
    bool ignoreDodge = false;
    bool ignoreImmune = false;
    bool ignoreDamageClamp = false;
    bool attackIgnoreDefence = false;
    // Results written when the hit is resolved.
    bool criticalResult = false;
    bool dodgeResult = false;
    bool immuneResult = false;
    float damageResult = 0.0f;
    float actualAppliedDamage = 0.0f;
};

// Normal-attack damage.
struct AddonAttack {};
// Melee damage.
struct AddonMelee {};

// Skill damage.
struct AddonSkill {
    float damage = 0.0f;
};

// Ranged damage.
struct AddonRanged {
    float damage = 0.0f;
};

struct HealDamage {
    std::string name;
    std::string callbackTag;
    HealOption option = HealOption::Normal;
    int healer = 0;
    int recipient = 0;
    float healing = 0.0f;
};

// On a resolved damage or heal entity: ticks left before it is destroyed.
struct RemoveIntervene {
    int keeps = 0;
};

struct PlayEffect {
    engine::Ref<EffectModule> effectTemplate;
    int playerEntity = 0;
    engine::Ref<engine::Transform> master;
    engine::Ref<engine::Transform> target;
    glm::vec3 offset{0.0f};
    bool isFaceToTarget = false;
    bool isFollowFighterFace = false;
    float playScale = 0.0f;
    bool ignoreReduce = false;
    // -1 for a one-shot effect.
    int loopEffectId = 0;
};

struct PlayEffectWithPosition {
    engine::Ref<EffectModule> effectTemplate;
    int playerEntity = 0;
    glm::vec3 masterPosition{0.0f};
    glm::vec3 targetPosition{0.0f};
    glm::vec3 offset{0.0f};
    bool isFaceToDestination = false;
    bool isFollowFighterFace = false;
    float playScale = 0.0f;
    bool ignoreReduce = false;
    int loopEffectId = 0;
};

struct StopEffect {
    // A loop-effect id.
    int effectId = 0;
};

struct TracingFighter {
    int fighter = 0;
    bool usePathFinding = false;
    bool useManualSpeed = false;
    float manualSpeed = 0.0f;
    bool autoMoveMotion = false;
};

struct TracingPosition {
    glm::vec3 position{0.0f};
    bool usePathFinding = false;
    bool useManualSpeed = false;
    float manualSpeed = 0.0f;
    bool autoMoveMotion = false;
};

struct Move {
    glm::vec3 destination{0.0f};
    bool useManualSpeed = false;
    float manualSpeed = 0.0f;
    bool autoMoveMotion = false;
    int moveCount = 0;
};

struct SwitchOnceMotion {
    CharacterMotion motion = CharacterMotion::Idle;
};

// On the fighter: swap its side.
struct ChangeParty {};
// On the fighter: report its death to the meta layer.
struct ConsumeTicketKillCount {};
// On the fighter: its HP-buff total changed.
struct UpdateHPVariation {};

struct RemoveFighter {
    int entity = 0;
    // Seconds, counted down by the battle's delta time.
    float delayTime = 0.0f;
    bool playDeathMotion = false;
};

struct SendTreeEvent {
    int fighter = 0;
    std::string eventName;
    float delayTime = 0.0f;
    // Any object, or absent for none.
    engine::Value eventArg1;
    engine::Value eventArg2;
    engine::Value eventArg3;
};

}  // namespace Project::BattleModule
