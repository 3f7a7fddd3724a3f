#include "battle/tasks/BehaviourHelper.h"

#include <algorithm>
#include <cmath>

#include "battle/core/BattleTags.h"
#include "battle/core/BuffEnums.h"
#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"
#include "battle/view/effects/EffectModule.h"
#include "battle/view/fighters/FighterView.h"
#include "foundation/IPlayerConfig.h"
#include "platform/core/Transform.h"
#include "platform/ecs/World.h"
#include "platform/physics2d/Physics2DComponents.h"

namespace Project::BattleModule::BehaviourTasks {
namespace {

bool IsLiveFighter(const ecs::World* world, int entity) {
    return world && BattleHelper::IsEntityFighterAndAlive(world, entity);
}
bool IsLiveCharacter(const ecs::World* world, int entity) {
    return world && BattleHelper::IsEntityCharacterAndAlive(world, entity);
}
bool SharesBit(int a, int b) { return (a & b) > 0; }

const physics2d::CircleCollider2DComponent* HitCollider(const FighterTransform& transform) {
    const FighterView* view = transform.view.get();
    return view ? view->hitCollider.get() : nullptr;
}

Party PartyOf(const SharedData& sharedData, int fighter) {
    const auto* pool = sharedData.FighterPropertyPool;
    return pool && pool->Has(fighter) ? pool->Get(fighter).party : Party::Player;
}

// The request entity of one hit with its range addon; the category is the caller's.
DealDamage& NewHit(ecs::World& world, SharedData& sharedData, int& request, int attacker, int hitter,
                   const std::string& damageName, const std::string& callbackTag, bool ignoreCategoryAggragation,
                   bool ignoreCategoryMitigation, bool ignoreRangeAggragation, bool ignoreRangeMitigation, bool ignoreDodge,
                   bool ignoreImmune, bool ignoreDamageClamp, AddonRange addonRange) {
    request = world.NewEntity();
    DealDamage& hit = sharedData.DealDamagePool->Add(request);
    hit.name = damageName;
    hit.callbackTag = callbackTag;
    hit.attacker = attacker;
    hit.hitter = hitter;
    hit.ignoreCategoryAggravation = ignoreCategoryAggragation;
    hit.ignoreCategoryMitigation = ignoreCategoryMitigation;
    hit.ignoreRangeAggravation = ignoreRangeAggragation;
    hit.ignoreRangeMitigation = ignoreRangeMitigation;
    hit.ignoreDodge = ignoreDodge;
    hit.ignoreImmune = ignoreImmune;
    hit.ignoreDamageClamp = ignoreDamageClamp;
    switch (addonRange) {
        case AddonRange::Melee: sharedData.AddonMeleePool->Add(request); break;
        case AddonRange::Ranged: sharedData.AddonRangedPool->Add(request); break;
        default: break;
    }
    return hit;
}

}  // namespace

BehaviourHelper::SearchScratch& BehaviourHelper::searchScratch() {
    static SearchScratch scratch;
    return scratch;
}

void BehaviourHelper::ResetForTests() { searchScratch().found.clear(); }

bool BehaviourHelper::HasAnyBuffMark(const ecs::World* world, const ecs::Pool<BuffMark>* BuffMarkPool, int entity,
                                     int markValue) {
    return BuffMarkPool && IsLiveFighter(world, entity) && BuffMarkPool->Has(entity) &&
           SharesBit(BuffMarkPool->Get(entity).markMask, markValue);
}

bool BehaviourHelper::SearchRidicule(const ecs::World* world, const ecs::Pool<BuffMark>* BuffMarkPool,
                                     const ecs::Pool<BuffDataHeader>* BuffDataHeaderPool,
                                     const BuffMarkDataPool* BuffMarkDataPool, int entity, int ridiculeValue,
                                     const SharedFighter& ridiculeSourcer, const SharedFighter& searchTarget) {
    const bool hasRidiculeBuff = HasAnyBuffMark(world, BuffMarkPool, entity, ridiculeValue);
    clearSearchTarget(world, hasRidiculeBuff, ridiculeSourcer, searchTarget);
    if (!hasRidiculeBuff) return false;
    GetRidiculeSourcer(world, BuffMarkPool, BuffMarkDataPool, BuffDataHeaderPool, entity, ridiculeValue, ridiculeSourcer);
    FighterSet& targets = searchTarget.Value()->Multiple();
    targets.Clear();
    targets.AddAll(ridiculeSourcer.Value()->Multiple());
    return true;
}

bool BehaviourHelper::clearSearchTarget(const ecs::World* world, bool hasRidiculeBuff, const SharedFighter& ridiculeSourcer,
                                        const SharedFighter& searchTarget) {
    if (hasRidiculeBuff || !IsLiveCharacter(world, ridiculeSourcer.Value()->Single())) return false;
    ridiculeSourcer.Value()->Multiple().Clear();
    searchTarget.Value()->Multiple().Clear();
    return true;
}

void BehaviourHelper::GetRidiculeSourcer(const ecs::World* world, const ecs::Pool<BuffMark>* BuffMarkPool,
                                         const BuffMarkDataPool* BuffMarkDataPool,
                                         const ecs::Pool<BuffDataHeader>* BuffDataHeaderPool, int entity, int ridiculeValue,
                                         const SharedFighter& sourcer) {
    FighterSet& sources = sourcer.Value()->Multiple();
    sources.Clear();
    if (!BuffMarkPool || !BuffMarkDataPool || !BuffDataHeaderPool || !BuffMarkPool->Has(entity)) return;
    const IntList* list = BuffMarkPool->Get(entity).list;
    if (!list) return;
    for (int buff : *list) {
        if (!BuffDataHeaderPool->Has(buff) || !BuffMarkDataPool->Has(buff)) continue;
        const int source = BuffDataHeaderPool->Get(buff).sourcer;
        if (IsLiveCharacter(world, source) && SharesBit(BuffMarkDataPool->Get(buff).value, ridiculeValue)) sources.Add(source);
    }
}

bool BehaviourHelper::IsMotionIdleOrMove(const ecs::Pool<SwitchOnceMotion>* SwitchOnceMotionPool,
                                         const ecs::Pool<FighterTransform>* FighterTransformPool, int entity) {
    const auto idleOrMove = [](CharacterMotion m) { return m == CharacterMotion::Idle || m == CharacterMotion::Move; };
    if (SwitchOnceMotionPool && SwitchOnceMotionPool->Has(entity)) return idleOrMove(SwitchOnceMotionPool->Get(entity).motion);
    if (FighterTransformPool && FighterTransformPool->Has(entity)) {
        const FighterView* view = FighterTransformPool->Get(entity).view.get();
        return view && idleOrMove(view->fighterMotion());
    }
    return false;
}

bool BehaviourHelper::IsTargetInRange(const ecs::World* world, const SharedData* sharedData, int selfEntity,
                                      int targetEntity, float distance) {
    return isTargetInOrOutRange(world, sharedData, selfEntity, targetEntity, distance, false);
}

bool BehaviourHelper::IsTargetOutRange(const ecs::World* world, const SharedData* sharedData, int selfEntity,
                                       int targetEntity, float distance) {
    return isTargetInOrOutRange(world, sharedData, selfEntity, targetEntity, distance, true);
}

bool BehaviourHelper::isTargetInOrOutRange(const ecs::World* world, const SharedData* sharedData, int selfEntity,
                                           int targetEntity, float distance, bool reverse) {
    if (distance < 0.0f) return true;
    if (!sharedData || !sharedData->FighterTransformPool || !IsLiveFighter(world, targetEntity)) return false;
    const auto& transforms = *sharedData->FighterTransformPool;
    const auto self = HitCentre(transforms, selfEntity);
    const auto target = HitCentre(transforms, targetEntity);
    if (!self || !target) return false;
    const float d = glm::distance(*self, *target) - HitRadius(transforms, targetEntity);
    return reverse ? d > distance : d <= distance;
}

bool BehaviourHelper::IsPlayBattleEffect(const SharedData& sharedData) {
    return !sharedData.playerConfig || sharedData.playerConfig->IsPlayBattleEffect();
}

engine::Ref<EffectModule> BehaviourHelper::EffectTemplateFor(const SharedData& sharedData, int fighter,
                                                             SkinReference* skinReference,
                                                             const engine::Ref<EffectModule>& effectTemplate) {
    EffectModule* variant = nullptr;
    if (BattleHelper::TryGetEffectSkinReference(sharedData, fighter, skinReference, effectTemplate.get(), variant))
        return engine::Ref<EffectModule>(variant);
    return effectTemplate;
}

void BehaviourHelper::PlayOnceEffect(ecs::World* world, SharedData* sharedData, const engine::Ref<EffectModule>& effectTemplate,
                                     int fromTarget, const SharedFighter& toTarget, bool isNeedToTarget, bool isFaceToTarget,
                                     bool isFollowFighterFace, bool ignoreReduce, float playScale) {
    if (!sharedData || !sharedData->PlayEffectPool || !IsLiveFighter(world, fromTarget)) return;
    const auto heading = [&](int fighter) -> engine::Ref<engine::Transform> {
        const FighterView* view = sharedData->FighterTransformPool->Get(fighter).view.get();
        return view ? view->direction : engine::Ref<engine::Transform>();
    };
    const engine::Ref<engine::Transform> master = heading(fromTarget);
    if (!master) return;
    engine::Ref<engine::Transform> target;
    if (isNeedToTarget || isFaceToTarget) {
        const int to = toTarget.Value()->Single();
        if (!IsLiveFighter(world, to)) return;
        target = heading(to);
        if (!target) return;
    }
    const int request = world->NewEntity();
    PlayEffect& effect = sharedData->PlayEffectPool->Add(request);
    effect.effectTemplate = effectTemplate;
    effect.playerEntity = fromTarget;
    effect.master = master;
    effect.target = isNeedToTarget ? target : engine::Ref<engine::Transform>();
    effect.offset = glm::vec3(0.0f);
    effect.isFaceToTarget = isFaceToTarget;
    effect.isFollowFighterFace = isFollowFighterFace;
    effect.playScale = playScale;
    effect.ignoreReduce = ignoreReduce;
    effect.loopEffectId = -1;
}

const std::vector<int32_t>& BehaviourHelper::SearchCharacterList(SharedData* sharedData, int firstPerson,
                                                                 SearchCharacterOption searchCharacterOption,
                                                                 SearchPartyOption searchPartyOption,
                                                                 SearchPhaseSpace searchPhaseSpace, bool includeWorldBoss) {
    SearchScratch& scratch = searchScratch();
    scratch.found.clear();
    if (!sharedData) return scratch.found;
    // A fighter the cells list twice is kept once, at its first place, as a set would.
    if (++scratch.generation == 0) {
        std::fill(scratch.seen.begin(), scratch.seen.end(), 0u);
        scratch.generation = 1;
    }
    struct Unique {
        SearchScratch& scratch;
        void push_back(int entity) {
            const auto at = static_cast<std::size_t>(entity);
            if (at >= scratch.seen.size()) scratch.seen.resize(std::max(at + 1, scratch.seen.size() * 2), 0u);
            if (scratch.seen[at] == scratch.generation) return;
            scratch.seen[at] = scratch.generation;
            scratch.found.push_back(entity);
        }
    } unique{scratch};
    const Party selfParty = PartyOf(*sharedData, firstPerson);
    const int cells = static_cast<int>(sharedData->playerTroopCombatFilter.size());
    for (int cell = 0; cell < cells; ++cell)
        BattleHelper::FilterCharacters(*sharedData, searchCharacterOption, searchPartyOption, selfParty, searchPhaseSpace,
                                       unique, cell);
    if (!includeWorldBoss && sharedData->TagWorldBossPool) {
        const auto& bosses = *sharedData->TagWorldBossPool;
        std::erase_if(scratch.found, [&](int32_t id) { return bosses.Has(id); });
    }
    return scratch.found;
}

void BehaviourHelper::SearchCharacters(SharedData* sharedData, int firstPerson, FighterSet& results,
                                       SearchCharacterOption searchCharacterOption, SearchPartyOption searchPartyOption,
                                       SearchPhaseSpace searchPhaseSpace, bool includeWorldBoss) {
    if (!sharedData) return;
    for (int32_t id : SearchCharacterList(sharedData, firstPerson, searchCharacterOption, searchPartyOption,
                                          searchPhaseSpace, includeWorldBoss))
        results.Add(id);
}

void BehaviourHelper::SearchCharactersInCircle(ecs::World* world, SharedData* sharedData, int firstPerson, FighterSet& results,
                                               SearchCharacterOption searchCharacterOption,
                                               SearchPartyOption searchPartyOption, SearchPhaseSpace searchPhaseSpace,
                                               bool includeWorldBoss, const glm::vec3& worldPosition, bool useFacing,
                                               bool facingWithTarget, const SharedFighter& facingTarget,
                                               const glm::vec3& facingPosition, const glm::vec3& facingOffset, float radius,
                                               float clipAngle) {
    if (!world || !sharedData) return;
    glm::vec3 centre = worldPosition;
    float rotateAngle = 0.0f;
    if (useFacing) {
        glm::vec3 facing = facingPosition;
        if (facingWithTarget) {
            facing = centre;
            const int t = facingTarget.Value()->Single();
            if (IsLiveFighter(world, t))
                if (const engine::Transform* transform = sharedData->FighterTransformPool->Get(t).transform.get())
                    facing = transform->position();
        }
        rotateAngle = FacingAngle(centre, facing);
        centre += TurnOffset(facingOffset, rotateAngle);
    }
    BattleHelper::SearchCharactersByLogicCircle(*world, *sharedData, centre, radius, rotateAngle, clipAngle,
                                                searchCharacterOption, searchPartyOption, PartyOf(*sharedData, firstPerson),
                                                searchPhaseSpace, includeWorldBoss, results);
}

void BehaviourHelper::DealDamage(ecs::World* world, SharedData* sharedData, int attacker, const SharedFighter& target,
                                 const std::string& damageName, const std::string& callbackTag,
                                 bool ignoreCategoryAggragation, bool ignoreCategoryMitigation, bool ignoreRangeAggragation,
                                 bool ignoreRangeMitigation, bool ignoreDodge, bool ignoreImmune, bool ignoreDamageClamp,
                                 AddonCategory addonCategory, bool attackIgnoreDefence, AddonRange addonRange,
                                 float skillDamage) {
    if (!world || !sharedData) return;
    target.Value()->Multiple().ForEach([&](int member) {
        if (!IsLiveFighter(world, member)) return;
        int request = -1;
        ::Project::BattleModule::DealDamage& hit =
            NewHit(*world, *sharedData, request, attacker, member, damageName, callbackTag, ignoreCategoryAggragation,
                   ignoreCategoryMitigation, ignoreRangeAggragation, ignoreRangeMitigation, ignoreDodge, ignoreImmune,
                   ignoreDamageClamp, addonRange);
        switch (addonCategory) {
            case AddonCategory::Attack:
                hit.attackIgnoreDefence = attackIgnoreDefence;
                sharedData->AddonAttackPool->Add(request);
                break;
            case AddonCategory::Skill: sharedData->AddonSkillPool->Add(request).damage = skillDamage; break;
            default: break;
        }
    });
}

void BehaviourHelper::DealPercentDamage(ecs::World* world, SharedData* sharedData, int attacker, const SharedFighter& target,
                                        const std::string& damageName, const std::string& callbackTag,
                                        bool ignoreCategoryAggragation, bool ignoreCategoryMitigation,
                                        bool ignoreRangeAggragation, bool ignoreRangeMitigation, bool ignoreDodge,
                                        bool ignoreImmune, bool ignoreDamageClamp, AddonRange addonRange, float damageRatio,
                                        bool onCurrentHP) {
    if (!world || !sharedData) return;
    const auto* marks = sharedData->BuffMarkPool;
    const int immuneFatal = static_cast<int>(BuffMarkStatus::ImmuneFatalDamage);
    target.Value()->Multiple().ForEach([&](int member) {
        if (!IsLiveFighter(world, member)) return;
        if (marks && marks->Has(member) && SharesBit(marks->Get(member).markMask, immuneFatal)) return;
        float base = 0.0f;
        if (onCurrentHP) {
            if (sharedData->FighterValuePool->Has(member)) base = sharedData->FighterValuePool->Get(member).currentHP;
        } else {
            base = BattleHelper::GetFighterMaxHP(*sharedData, member, ValueCombination::All);
        }
        int request = -1;
        NewHit(*world, *sharedData, request, attacker, member, damageName, callbackTag, ignoreCategoryAggragation,
               ignoreCategoryMitigation, ignoreRangeAggragation, ignoreRangeMitigation, ignoreDodge, ignoreImmune,
               ignoreDamageClamp, addonRange);
        sharedData->AddonSkillPool->Add(request).damage = damageRatio * base;
    });
}

bool BehaviourHelper::IsSpecifyParty(const SharedData* sharedData, int selfEntity, int targetEntity,
                                     SpecifyPartyOption specifyPartyOption) {
    if (!sharedData || !sharedData->TagPlayerPartyPool || !sharedData->TagEnemyPartyPool) return false;
    const auto& players = *sharedData->TagPlayerPartyPool;
    const auto& enemies = *sharedData->TagEnemyPartyPool;
    const bool selfPlayer = players.Has(selfEntity);
    if (!selfPlayer && !enemies.Has(selfEntity)) return false;
    switch (specifyPartyOption) {
        case SpecifyPartyOption::Ally: return selfPlayer ? players.Has(targetEntity) : enemies.Has(targetEntity);
        case SpecifyPartyOption::Opponent: return selfPlayer ? enemies.Has(targetEntity) : players.Has(targetEntity);
        default: return false;
    }
}

std::optional<glm::vec3> BehaviourHelper::HitCentre(const ecs::Pool<FighterTransform>& FighterTransformPool, int entity) {
    if (!FighterTransformPool.Has(entity)) return std::nullopt;
    const FighterTransform& ft = FighterTransformPool.Get(entity);
    const engine::Transform* transform = ft.transform.get();
    if (!transform) return std::nullopt;
    glm::vec3 centre = transform->position();
    if (const auto* collider = HitCollider(ft)) centre += glm::vec3(collider->offset.x, 0.0f, collider->offset.y);
    return centre;
}

float BehaviourHelper::HitRadius(const ecs::Pool<FighterTransform>& FighterTransformPool, int entity) {
    if (!FighterTransformPool.Has(entity)) return 0.0f;
    const auto* collider = HitCollider(FighterTransformPool.Get(entity));
    return collider ? collider->radius : 0.0f;
}

bool BehaviourHelper::Compare(Comparison comparison, float value, float limit) {
    switch (comparison) {
        case Comparison::Less: return value < limit;
        case Comparison::LessAndEqual: return value <= limit;
        case Comparison::Equal: return value == limit;
        case Comparison::Greater: return value > limit;
        case Comparison::GreaterAndEqual: return value >= limit;
        default: return false;
    }
}

float BehaviourHelper::FacingAngle(const glm::vec3& datum, const glm::vec3& facing) {
    const float dx = facing.x - datum.x;
    const float dz = facing.z - datum.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length < 1e-15f) return 0.0f;
    const float angle = std::acos(std::clamp(dz / length, -1.0f, 1.0f)) * 57.29578f;
    return dx >= 0.0f ? angle : -angle;
}

glm::vec3 BehaviourHelper::TurnOffset(const glm::vec3& offset, float angle) {
    const float a = angle * 0.017453292f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {offset.x * c + offset.z * s, offset.y, offset.z * c - offset.x * s};
}

}  // namespace Project::BattleModule::BehaviourTasks
