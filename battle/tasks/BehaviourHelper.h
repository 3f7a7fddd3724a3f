#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/core/BattleEnums.h"
#include "battle/core/FighterComponents.h"
#include "battle/core/FighterTarget.h"
#include "battle/core/RequestComponents.h"
#include "battle/core/SearchOptions.h"
#include "battle/core/SharedFighter.h"
#include "battle/core/SpecialBuffComponents.h"
#include "platform/core/Ref.h"
#include "platform/ecs/Pool.h"

namespace ecs {
class World;
}  // namespace ecs

namespace Project::BattleModule {
class EffectModule;
class SharedData;
class SkinReference;
}  // namespace Project::BattleModule

namespace Project::BattleModule::BehaviourTasks {

// Operations several tasks share: mark and taunt tests, the idle-or-move and range tests,
// the one-shot effect request, character searches and damage requests. Main thread only;
// SearchCharacters works through one shared scratch list and is not re-entrant. A null world
// or context answers false and writes nothing.
class BehaviourHelper {
public:
    using BuffMarkDataPool = ecs::Pool<BuffMarkData>;

    // A live fighter whose BuffMark.markMask shares a bit with markValue (as a signed int).
    static bool HasAnyBuffMark(const ecs::World* world, const ecs::Pool<BuffMark>* BuffMarkPool, int entity, int markValue);

    // The taunt override of a search: true when the fighter is taunted (searchTarget then holds
    // the live taunters, possibly none); false otherwise, after emptying both sets when a taunt
    // has just ended while its remembered taunter still lives.
    static bool SearchRidicule(const ecs::World* world, const ecs::Pool<BuffMark>* BuffMarkPool,
                               const ecs::Pool<BuffDataHeader>* BuffDataHeaderPool, const BuffMarkDataPool* BuffMarkDataPool,
                               int entity, int ridiculeValue, const SharedFighter& ridiculeSourcer,
                               const SharedFighter& searchTarget);
    static bool clearSearchTarget(const ecs::World* world, bool hasRidiculeBuff, const SharedFighter& ridiculeSourcer,
                                  const SharedFighter& searchTarget);
    static void GetRidiculeSourcer(const ecs::World* world, const ecs::Pool<BuffMark>* BuffMarkPool,
                                   const BuffMarkDataPool* BuffMarkDataPool, const ecs::Pool<BuffDataHeader>* BuffDataHeaderPool,
                                   int entity, int ridiculeValue, const SharedFighter& sourcer);

    // A pending SwitchOnceMotion, else the view's motion, is Idle or Move; false without either.
    static bool IsMotionIdleOrMove(const ecs::Pool<SwitchOnceMotion>* SwitchOnceMotionPool,
                                   const ecs::Pool<FighterTransform>* FighterTransformPool, int entity);

    // Edge distance from self's hit centre to the target's, less the target's hit radius, held
    // against distance (in: d <= distance, out: d > distance). A negative distance is true, a
    // target that is no live fighter, a missing transform or a distance that is not a number false.
    static bool IsTargetInRange(const ecs::World* world, const SharedData* sharedData, int selfEntity, int targetEntity,
                                float distance);
    static bool IsTargetOutRange(const ecs::World* world, const SharedData* sharedData, int selfEntity, int targetEntity,
                                 float distance);
    static bool isTargetInOrOutRange(const ecs::World* world, const SharedData* sharedData, int selfEntity,
                                     int targetEntity, float distance, bool reverse);

    // The player shows battle effects (also when no configuration is installed).
    static bool IsPlayBattleEffect(const SharedData& sharedData);
    // The fighter's skin variant of the template (from the skin reference), else the template.
    static engine::Ref<EffectModule> EffectTemplateFor(const SharedData& sharedData, int fighter,
                                                       SkinReference* skinReference,
                                                       const engine::Ref<EffectModule>& effectTemplate);

    // One PlayEffect request from fromTarget's heading (to Single of toTarget when asked).
    static void PlayOnceEffect(ecs::World* world, SharedData* sharedData, const engine::Ref<EffectModule>& effectTemplate,
                               int fromTarget, const SharedFighter& toTarget, bool isNeedToTarget, bool isFaceToTarget,
                               bool isFollowFighterFace, bool ignoreReduce, float playScale);

    // The characters of the 40 position cells for the options, relative to firstPerson's party
    // (Player without a FighterProperty), added to results in the search's order.
    static void SearchCharacters(SharedData* sharedData, int firstPerson, FighterSet& results,
                                 SearchCharacterOption searchCharacterOption, SearchPartyOption searchPartyOption,
                                 SearchPhaseSpace searchPhaseSpace, bool includeWorldBoss);
    // The same search's fighters in the order SearchCharacters adds them, each once; the list
    // lives until the next search (empty for a null context).
    static const std::vector<int32_t>& SearchCharacterList(SharedData* sharedData, int firstPerson,
                                                           SearchCharacterOption searchCharacterOption,
                                                           SearchPartyOption searchPartyOption,
                                                           SearchPhaseSpace searchPhaseSpace, bool includeWorldBoss);
    // The logic circle search around worldPosition, turned toward the facing point when asked.
    static void SearchCharactersInCircle(ecs::World* world, SharedData* sharedData, int firstPerson, FighterSet& results,
                                         SearchCharacterOption searchCharacterOption, SearchPartyOption searchPartyOption,
                                         SearchPhaseSpace searchPhaseSpace, bool includeWorldBoss,
                                         const glm::vec3& worldPosition, bool useFacing, bool facingWithTarget,
                                         const SharedFighter& facingTarget, const glm::vec3& facingPosition,
                                         const glm::vec3& facingOffset, float radius, float clipAngle);

    // One hit request per live fighter of target, in place order.
    static void DealDamage(ecs::World* world, SharedData* sharedData, int attacker, const SharedFighter& target,
                           const std::string& damageName, const std::string& callbackTag, bool ignoreCategoryAggragation,
                           bool ignoreCategoryMitigation, bool ignoreRangeAggragation, bool ignoreRangeMitigation,
                           bool ignoreDodge, bool ignoreImmune, bool ignoreDamageClamp, AddonCategory addonCategory,
                           bool attackIgnoreDefence, AddonRange addonRange, float skillDamage);
    // As DealDamage, skipping fighters immune to fatal damage; the skill damage is damageRatio
    // of the hit fighter's current HP (onCurrentHP) or max HP with every buff.
    static void DealPercentDamage(ecs::World* world, SharedData* sharedData, int attacker, const SharedFighter& target,
                                  const std::string& damageName, const std::string& callbackTag,
                                  bool ignoreCategoryAggragation, bool ignoreCategoryMitigation, bool ignoreRangeAggragation,
                                  bool ignoreRangeMitigation, bool ignoreDodge, bool ignoreImmune, bool ignoreDamageClamp,
                                  AddonRange addonRange, float damageRatio, bool onCurrentHP);

    // Whether targetEntity is on the asked side as seen from selfEntity's party tag.
    static bool IsSpecifyParty(const SharedData* sharedData, int selfEntity, int targetEntity,
                               SpecifyPartyOption specifyPartyOption);

    // Geometry shared with the distance filter and condition.
    // A fighter's hit centre: its transform position plus the hit collider's offset on x and z;
    // none without a FighterTransform transform.
    static std::optional<glm::vec3> HitCentre(const ecs::Pool<FighterTransform>& FighterTransformPool, int entity);
    // Its hit collider's radius; 0 without a view or hit collider.
    static float HitRadius(const ecs::Pool<FighterTransform>& FighterTransformPool, int entity);
    // value against limit by the comparison; false for another comparison value.
    static bool Compare(Comparison comparison, float value, float limit);
    // Degrees from +z toward +x of the ground direction from datum to facing; 0 when the two
    // points coincide on the ground.
    static float FacingAngle(const glm::vec3& datum, const glm::vec3& facing);
    // The offset turned about the vertical axis by the angle in degrees.
    static glm::vec3 TurnOffset(const glm::vec3& offset, float angle);

    // Empties the shared scratch set (tests).
    static void ResetForTests();

private:
    struct SearchScratch {
        std::vector<int32_t> found;
        // Per entity id: the generation of the search that listed it.
        std::vector<std::uint32_t> seen;
        std::uint32_t generation = 0;
    };
    static SearchScratch& searchScratch();
};

}  // namespace Project::BattleModule::BehaviourTasks
