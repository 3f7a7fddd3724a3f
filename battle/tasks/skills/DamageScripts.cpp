/*
 * Carries out two damage scripts that hit their targets and post buffs, marks and effects as
 * request components on new entities. The first spreads over several updates: it fires a shot,
 * waits, then strikes a rectangle in front of the fighter and raises a stacking attack buff. The
 * second does everything in one update: it hits a single target and marks either that target or
 * the opponents around it. Results that must last between runs, such as the stack and the effect
 * flag, live in shared variables.
 */
#include "battle/tasks/skills/DamageScripts.h"

#include <string>

#include <glm/geometric.hpp>

#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"
#include "battle/tasks/BehaviourHelper.h"
#include "battle/view/effects/EffectModule.h"
#include "battle/view/fighters/FighterView.h"
#include "platform/core/Transform.h"

namespace Project::BattleModule::BehaviourTasks {

using namespace SkillBlocks;

namespace {

// Posts a request on an entity of its own, so several marks can wait side by side. The script's
// own fighter is the source.
void AddMark(const SkillContext& c, int target, float duration, const std::string& uniqueName, int value) {
    AddBuffMark& mark = c.shared.AddBuffMarkPool->Add(c.world.NewEntity());
    mark.sourceEntity = c.entity;
    mark.targetEntity = target;
    mark.duration = duration;
    mark.uniqueName = uniqueName;
    mark.value = value;
}

// Null if the fighter has no entry in the pool or its entry holds no transform, so callers must
// test the result.
const engine::Transform* TransformOf(const SkillContext& c, int fighter) {
    const auto& transforms = *c.shared.FighterTransformPool;
    return transforms.Has(fighter) ? transforms.Get(fighter).transform.get() : nullptr;
}

Party PartyOf(const SkillContext& c) {
    const auto& properties = *c.shared.FighterPropertyPool;
    // A fighter without properties counts as Party::Player, which then decides who its opponents
    // are in the search.
    return properties.Has(c.entity) ? properties.Get(c.entity).party : Party::Player;
}

}  // namespace

// --- Damage_100307 ------------------------------------------------------------------------

void Damage_100307::OnBound() {
    if (bound()) skinReference = TreeSkinReference();
}

void Damage_100307::OnStartInherit() {
    // Every start begins again with the shot; the stack and the effect flag are not reset here.
    waitingTimestamp = -1.0f;
    executeStep = 0;
}

bt::TaskStatus Damage_100307::OnUpdateInherit() {
    // Tested on every update, so a fighter that dies during the wait ends the task with Failure
    // and the area hit never comes.
    if (!bound() || !IsEntityFighterAndAlive(entity)) return bt::TaskStatus::Failure;
    const float now = shared().timeSinceStartup;
    if (executeStep == 0) {
        beforeStep();
        executeStep = 1;
        // With now at 10 and a wait of 0.3, the hit comes on the first update at or after 10.3.
        // Even a wait of 0 puts it on the next update, because this one returns Running.
        waitingTimestamp = now + effectWaitTime.Value();
        return bt::TaskStatus::Running;
    }
    if (executeStep == 1) {
        if (now < waitingTimestamp) return bt::TaskStatus::Running;
        waitingTimestamp = -1.0f;
        executeStep = 2;
    }
    // afterStep returns Success or Failure but not Running, so it is carried out once per start.
    return afterStep();
}

bt::TaskStatus Damage_100307::beforeStep() {
    const SkillContext c = Context();
    // Without a transform the variable keeps its earlier value. afterStep measures from this
    // variable rather than from the transform.
    if (const engine::Transform* own = TransformOf(c, entity)) selfPosition.SetValue(own->position());
    const glm::vec3 self = selfPosition.Value();
    const glm::vec3 toward = attackTargetPosition.Value() - self;
    const float length = glm::length(toward);
    // The length test avoids a division by zero when the target stands on the fighter; the shot
    // then starts and ends at the same point.
    const glm::vec3 d = length > 0.00001f ? toward / length : glm::vec3(0.0f);
    // The shot covers the full fighterAtkDistance whatever the target's distance: from the origin
    // towards (3, 0, 4) the direction is (0.6, 0, 0.8), and a distance of 10 ends at (6, 0, 8).
    PlayShotBetween(c, EffectFor(c, skinReference, arrowEffectTemplate), self, self + d * fighterAtkDistance.Value());
    return bt::TaskStatus::Success;
}

bt::TaskStatus Damage_100307::afterStep() {
    const SkillContext c = Context();
    const glm::vec3 s = selfPosition.Value();
    const float a = BehaviourHelper::FacingAngle(s, attackTargetPosition.Value());
    // The offset is turned by the same angle as the rectangle, so it stays relative to the
    // direction of the shot.
    const glm::vec3 centre = s + BehaviourHelper::TurnOffset(arrowEffectFacingOffset.Value(), a);
    FighterSet& found = rectTargets.Value()->Multiple();
    // Targets left from an earlier run must not reach the Hit below.
    found.Clear();
    BattleHelper::SearchCharactersByLogicRect(c.world, c.shared, centre, a, searchRectWidth.Value(), searchRectLength.Value(),
                                              SearchCharacterOption::Both, SearchPartyOption::Opponent, PartyOf(c),
                                              SearchPhaseSpace::Combat, true, found);
    Hit(c, rectTargets, AddonCategory::Attack, AddonRange::Ranged, 0.0f);
    // Raised before doBuffAdd reads it, so a stack that starts at 0 counts 1 on the first hit. It
    // rises even when the search found nobody, and the limit is applied to the bonus, not to this
    // counter.
    buffStackValue.SetValue(buffStackValue.Value() + 1.0f);
    doBuffAdd();
    // On Failure the damage and the attack buff have already gone out; only the mark is held back.
    if (!doBuffPlay()) return bt::TaskStatus::Failure;
    AddMark(c, entity, buffMarkDurationValue.Value(), buffMarkUniqueName.Value(), buffMarkValue);
    return bt::TaskStatus::Success;
}

bool Damage_100307::doBuffAdd_1() {
    const float n = buffStackValue.Value();
    // At the limit or above, nothing is written and false tells doBuffAdd to use the capped bonus.
    if (!(n < buffStackLessThan.Value())) return false;
    atkTotalIncrease.SetValue(atkIncrease.Value() * n);
    return true;
}

bool Damage_100307::doBuffAdd() {
    // With atkIncrease 0.1 and a limit of 5, a stack of 3 gives 0.3, while 5 and 8 both give 0.5.
    if (!doBuffAdd_1()) atkTotalIncrease.SetValue(atkIncrease.Value() * buffStackLessThan.Value());
    AddBuffIncreaseATK& buff = shared().AddBuffIncreaseATKPool->Add(ecs().NewEntity());
    buff.targetEntity = entity;
    buff.duration = atkIncreaseDuration.Value();
    buff.uniqueName = atkIncreaseUniqueName.Value();
    buff.increase_inner = atkTotalIncrease.Value();
    buff.increase_outer = 0.0f;
    return true;
}

// Starts the looping effect once, guarded by effectFlag: 0 means still to be played, 1 means done,
// and any other value returns false, which makes afterStep fail.
bool Damage_100307::doBuffPlay() {
    const float flag = effectFlag.Value();
    if (flag == 1.0f) return true;
    if (flag != 0.0f) return false;
    const SkillContext c = Context();
    const auto& transforms = *shared().FighterTransformPool;
    const FighterView* view = transforms.Has(entity) ? transforms.Get(entity).view.get() : nullptr;
    if (EffectsOn(c) && view) {
        // The counter is shared and moves on with each use, so this effect gets its own id. The
        // same id goes into the request, excitedEffectId and the fighter's cache, and the three
        // must agree.
        const int id = shared().loopEffectUniqueID++;
        PlayEffect& effect = shared().PlayEffectPool->Add(ecs().NewEntity());
        effect.effectTemplate = EffectFor(c, skinReference, excitedEffectTemplate);
        effect.playerEntity = entity;
        effect.master = view->direction;
        effect.offset = glm::vec3(0.0f);
        effect.isFaceToTarget = false;
        effect.isFollowFighterFace = false;
        effect.playScale = 1.0f;
        effect.ignoreReduce = false;
        effect.loopEffectId = id;
        excitedEffectId.SetValue(id);
        // The cache component is created on the fighter's first looping effect and extended after
        // that.
        auto& caches = *shared().LoopEffectCachesPool;
        (caches.Has(entity) ? caches.Get(entity) : caches.Add(entity)).Add(id);
    }
    // Set even when effects are off or the fighter has no view, so the effect is not tried again
    // while the flag stays at 1.
    effectFlag.SetValue(1.0f);
    return true;
}

// The step counter, the waiting time and the skin reference are not registered: they are set at
// start or binding, not by configuration.
void Damage_100307::Reflect(engine::TypeBuilder<Damage_100307>& type) {
    type.Name(std::string(kTaskNamespace) + "Damage_100307").Base<BaseAction>();
    type.Field("selfPosition", &Damage_100307::selfPosition);
    type.Field("attackTargetPosition", &Damage_100307::attackTargetPosition);
    type.Field("fighterAtkDistance", &Damage_100307::fighterAtkDistance);
    type.Field("arrowEffectTemplate", &Damage_100307::arrowEffectTemplate);
    type.Field("arrowEffectFacingOffset", &Damage_100307::arrowEffectFacingOffset);
    type.Field("searchRectWidth", &Damage_100307::searchRectWidth);
    type.Field("searchRectLength", &Damage_100307::searchRectLength);
    type.Field("rectTargets", &Damage_100307::rectTargets);
    type.Field("effectWaitTime", &Damage_100307::effectWaitTime);
    type.Field("buffStackValue", &Damage_100307::buffStackValue);
    type.Field("buffMarkDurationValue", &Damage_100307::buffMarkDurationValue);
    type.Field("buffMarkUniqueName", &Damage_100307::buffMarkUniqueName);
    type.Field("buffMarkValue", &Damage_100307::buffMarkValue);
    type.Field("buffStackLessThan", &Damage_100307::buffStackLessThan);
    type.Field("atkIncrease", &Damage_100307::atkIncrease);
    type.Field("atkTotalIncrease", &Damage_100307::atkTotalIncrease);
    type.Field("atkIncreaseDuration", &Damage_100307::atkIncreaseDuration);
    type.Field("atkIncreaseUniqueName", &Damage_100307::atkIncreaseUniqueName);
    type.Field("effectFlag", &Damage_100307::effectFlag);
    type.Field("excitedEffectTemplate", &Damage_100307::excitedEffectTemplate);
    type.Field("excitedEffectId", &Damage_100307::excitedEffectId);
}

// --- Damage_100405 ------------------------------------------------------------------------

void Damage_100405::OnBound() {
    if (bound()) skinReference = TreeSkinReference();
}

bt::TaskStatus Damage_100405::OnUpdateInherit() {
    if (!bound() || !IsEntityFighterAndAlive(entity)) return bt::TaskStatus::Failure;
    const SkillContext c = Context();
    const int t = attackTarget.Value()->Single();
    // A missing target is not a failure: the task succeeds without effect, hit or mark. Failure is
    // kept for the script's own fighter being unbound or gone.
    if (!c.IsCharacter(t)) return bt::TaskStatus::Success;
    if (EffectsOn(c))
        BehaviourHelper::PlayOnceEffect(&c.world, &c.shared, EffectFor(c, skinReference, effectTemplate), t, attackTarget,
                                        false, false, false, false, 1.0f);
    Hit(c, attackTarget, AddonCategory::Attack, AddonRange::Ranged, 0.0f);
    const float radius = frozenRadius.Value();
    // A radius above 0 marks the opponents found in a circle around the target; 0 or less marks
    // the target alone.
    if (radius > 0.0f) {
        const engine::Transform* target = TransformOf(c, t);
        // Without a position there is no centre to search from, so the task ends with the hit
        // dealt and no marks.
        if (!target) return bt::TaskStatus::Success;
        FighterSet found;
        BehaviourHelper::SearchCharactersInCircle(&c.world, &c.shared, entity, found, SearchCharacterOption::Both,
                                                  SearchPartyOption::Opponent, SearchPhaseSpace::Combat, false,
                                                  target->position(), false, false, attackTarget, glm::vec3(0.0f),
                                                  glm::vec3(0.0f), radius, 360.0f);
        // Only members returned by the search are marked; the target itself is not added
        // separately.
        found.ForEach([&](int member) { Frozen(member); });
    } else {
        Frozen(t);
    }
    return bt::TaskStatus::Success;
}

void Damage_100405::Frozen(int attackTargetEntity) {
    // Tested for each fighter, so a world boss in the circle is passed over while the others are
    // still marked.
    if (shared().TagWorldBossPool->Has(attackTargetEntity)) return;
    AddMark(Context(), attackTargetEntity, frozenDuration.Value(), frozenUniqueName.Value(), frozenMarkValue);
}

void Damage_100405::Reflect(engine::TypeBuilder<Damage_100405>& type) {
    type.Name(std::string(kTaskNamespace) + "Damage_100405").Base<BaseAction>();
    type.Field("attackTarget", &Damage_100405::attackTarget);
    type.Field("effectTemplate", &Damage_100405::effectTemplate);
    type.Field("attackSpeedDown", &Damage_100405::attackSpeedDown);
    type.Field("moveSpeedDown", &Damage_100405::moveSpeedDown);
    type.Field("speedDownDuration", &Damage_100405::speedDownDuration);
    type.Field("attackUniqueName", &Damage_100405::attackUniqueName);
    type.Field("moveUniqueName", &Damage_100405::moveUniqueName);
    type.Field("iceArrowBuffDataName", &Damage_100405::iceArrowBuffDataName);
    type.Field("frozenCount", &Damage_100405::frozenCount);
    type.Field("frozenDuration", &Damage_100405::frozenDuration);
    type.Field("frozenUniqueName", &Damage_100405::frozenUniqueName);
    type.Field("heroFrozenMax", &Damage_100405::heroFrozenMax);
    type.Field("troopFrozenMax", &Damage_100405::troopFrozenMax);
    type.Field("fighterLevel", &Damage_100405::fighterLevel);
    type.Field("heroFrozenLevelCondition", &Damage_100405::heroFrozenLevelCondition);
    type.Field("troopFrozenLevelCondition", &Damage_100405::troopFrozenLevelCondition);
    type.Field("frozenTargets", &Damage_100405::frozenTargets);
    type.Field("frozenRadius", &Damage_100405::frozenRadius);
    type.Field("frozenMarkValue", &Damage_100405::frozenMarkValue);
}

}  // namespace Project::BattleModule::BehaviourTasks
