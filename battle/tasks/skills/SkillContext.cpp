/*
 * Supplies the steps that skill scripts have in common: tests on marks, interval, motion and
 * range, the choice of targets, and the orders to strike, walk, show effects or deal damage. The
 * functions hold no state; they read the battle through SkillContext and leave results in target
 * variables, in pools or with BehaviourHelper. A script typically asks Ready, settles a target,
 * tests it again, then calls StrikeAt or Trace.
 */
#include "battle/tasks/skills/SkillContext.h"

#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"
#include "battle/tasks/BehaviourHelper.h"
#include "battle/tasks/actions/TracingTasks.h"
#include "battle/view/effects/EffectModule.h"
#include "battle/view/fighters/FighterView.h"
#include "battle/view/model/SkinReference.h"
#include "platform/behavior/Task.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/ecs/World.h"

namespace Project::BattleModule::BehaviourTasks {

float SkillContext::now() const { return shared.timeSinceStartup; }

bool SkillContext::IsFighter(int id) const { return BattleHelper::IsEntityFighterAndAlive(world, id); }

bool SkillContext::IsCharacter(int id) const { return BattleHelper::IsEntityCharacterAndAlive(world, id); }

namespace SkillBlocks {

bool HasMark(const SkillContext& c, int fighter, int markValue) {
    return BehaviourHelper::HasAnyBuffMark(&c.world, c.shared.BuffMarkPool, fighter, markValue);
}

bool IntervalDone(const SkillContext& c, bool required) {
    if (!c.intervals.Has(c.entity)) return !required;
    // A time of exactly 0 already counts as run out.
    return c.intervals.Get(c.entity).time <= 0.0f;
}

bool IdleOrMove(const SkillContext& c) {
    return BehaviourHelper::IsMotionIdleOrMove(&c.motions, c.shared.FighterTransformPool, c.entity);
}

bool Ready(const SkillContext& c, int abnormalMarkValue, bool intervalRequired) {
    return c.IsFighter(c.entity) && !HasMark(c, c.entity, abnormalMarkValue) && IntervalDone(c, intervalRequired) &&
           IdleOrMove(c);
}

bool ValidTarget(const SkillContext& c, int t, int ignoreMarkValue) {
    return c.IsCharacter(t) && !HasMark(c, t, ignoreMarkValue) &&
           BehaviourHelper::IsSpecifyParty(&c.shared, c.entity, t, SpecifyPartyOption::Opponent);
}

bool InRange(const SkillContext& c, int t, float distance) {
    return BehaviourHelper::IsTargetInRange(&c.world, &c.shared, c.entity, t, distance);
}

// Both range tests are separate helper calls, so do not take one as the plain negation of the
// other.
bool OutRange(const SkillContext& c, int t, float distance) {
    return BehaviourHelper::IsTargetOutRange(&c.world, &c.shared, c.entity, t, distance);
}

bool Taunt(const SkillContext& c, int ridiculeMarkValue, const SharedFighter& ridiculeSourcer,
           const SharedFighter& search) {
    return BehaviourHelper::SearchRidicule(&c.world, c.shared.BuffMarkPool, &c.headers, &c.markData, c.entity,
                                           ridiculeMarkValue, ridiculeSourcer, search);
}

void Nearest(const SkillContext& c, const SharedFighter& search) {
    const int found = BattleHelper::FindSpecifyTarget(c.world, c.shared, c.entity, SpecifyTarget::NearestOpponent,
                                                      SearchPhaseSpace::Combat, true);
    // A search without a live result keeps the earlier member, even a dead one, so callers must
    // test the target afterwards.
    if (c.IsFighter(found)) search.Value()->Single(found);
}

void KeepOneRandom(FighterSet& set) {
    const int n = static_cast<int>(set.Count());
    if (n < 1) return;
    // The index relies on Range leaving out its upper bound: with 3 members it must be 0, 1 or 2.
    // The member is copied out before Clear empties the set.
    const int kept = set.ToVector()[static_cast<std::size_t>(engine::Random::Range(0, n))];
    set.Clear();
    set.Add(kept);
}

void RandomOpponent(const SkillContext& c, const SharedFighter& search) {
    FighterSet& found = search.Value()->Multiple();
    // Emptied before the search, so finding no opponent leaves an empty set, where Nearest would
    // keep the old member.
    found.Clear();
    // One draw over the search's order, as KeepOneRandom over the searched set would.
    const std::vector<int32_t>& all = BehaviourHelper::SearchCharacterList(
        &c.shared, c.entity, SearchCharacterOption::Both, SearchPartyOption::Opponent, SearchPhaseSpace::Combat, true);
    const int n = static_cast<int>(all.size());
    if (n < 1) return;
    found.Add(all[static_cast<std::size_t>(engine::Random::Range(0, n))]);
}

void CopyMembers(const SharedFighter& from, const SharedFighter& to) {
    FighterSet& copy = to.Value()->Multiple();
    // When both variables share one set, Clear would wipe the source before AddAll could read it.
    if (&copy == &from.Value()->Multiple()) return;
    copy.Clear();
    copy.AddAll(from.Value()->Multiple());
}

bool StrikeAt(const SkillContext& c, int t, CharacterMotion motion, glm::vec3* position) {
    const auto& transforms = *c.shared.FighterTransformPool;
    const engine::Transform* transform = transforms.Has(t) ? transforms.Get(t).transform.get() : nullptr;
    // Both tests come before the first write, so on false the facing, the motion and position are
    // unchanged.
    if (!transform || !c.world.IsAlive(c.entity)) return false;
    const glm::vec3 p = transform->position();
    if (position) *position = p;
    // Height is dropped for facing only: a target at (3, 2, 5) is faced at (3, 0, 5), while
    // position receives (3, 2, 5). Without a view the turn is skipped, but the motion is still
    // ordered and replaces a pending one.
    if (FighterView* view = transforms.Has(c.entity) ? transforms.Get(c.entity).view.get() : nullptr)
        FaceViewToward(*view, glm::vec3(p.x, 0.0f, p.z));
    (c.motions.Has(c.entity) ? c.motions.Get(c.entity) : c.motions.Add(c.entity)).motion = motion;
    return true;
}

void Trace(const SkillContext& c, int t) {
    if (!c.world.IsAlive(c.entity)) return;
    // An earlier command is reused, so the settings below are all written again; otherwise an old
    // manual speed could carry over.
    TracingFighter& command = c.tracing.Has(c.entity) ? c.tracing.Get(c.entity) : c.tracing.Add(c.entity);
    command.fighter = t;
    command.usePathFinding = true;
    command.useManualSpeed = false;
    command.manualSpeed = 0.0f;
    command.autoMoveMotion = true;
}

SkinReference* SkinReferenceOf(const bt::Task& task) {
    engine::GameObject* object = task.gameObject();
    return object ? object->GetComponent<SkinReference>() : nullptr;
}

bool EffectsOn(const SkillContext& c) { return BehaviourHelper::IsPlayBattleEffect(c.shared); }

engine::Ref<EffectModule> EffectFor(const SkillContext& c, SkinReference* skin, const engine::Ref<EffectModule>& effect) {
    return BehaviourHelper::EffectTemplateFor(c.shared, c.entity, skin, effect);
}

void PlayShot(const SkillContext& c, const engine::Ref<EffectModule>& effect, const SharedFighter& to) {
    if (!EffectsOn(c)) return;
    BehaviourHelper::PlayOnceEffect(&c.world, &c.shared, effect, c.entity, to, true, true, false, false, 1.0f);
}

void PlayShotBetween(const SkillContext& c, const engine::Ref<EffectModule>& effect, const glm::vec3& from,
                     const glm::vec3& to) {
    if (!EffectsOn(c)) return;
    // Each shot gets an entity of its own, so several shots in one tick do not overwrite each
    // other.
    PlayEffectWithPosition& shot = c.shared.PlayEffectWithPositionPool->Add(c.world.NewEntity());
    shot.effectTemplate = effect;
    shot.playerEntity = c.entity;
    shot.masterPosition = from;
    shot.targetPosition = to;
    shot.offset = glm::vec3(0.0f);
    shot.isFaceToDestination = true;
    shot.isFollowFighterFace = false;
    shot.playScale = 1.0f;
    shot.ignoreReduce = false;
    shot.loopEffectId = -1;
}

void Hit(const SkillContext& c, const SharedFighter& target, AddonCategory category, AddonRange range, float skillDamage) {
    // The flags are positional bools, so swapping two of them still compiles; check the order
    // against DealDamage when changing one.
    BehaviourHelper::DealDamage(&c.world, &c.shared, c.entity, target, std::string(), std::string(), false, false, false,
                                false, false, false, false, category, false, range, skillDamage);
}

bool CheckAttackTarget(const SkillContext& c, const SharedFighter& attackTarget, const SharedFighter& skillTarget) {
    // Only the Single member is tested, yet the whole set is copied, so the other members may be
    // dead.
    if (!c.IsCharacter(attackTarget.Value()->Single())) return false;
    CopyMembers(attackTarget, skillTarget);
    return true;
}

bool SetSkillTarget(const SkillContext& c, const SharedFighter& attackTarget, const SharedFighter& skillTarget) {
    if (CheckAttackTarget(c, attackTarget, skillTarget)) return true;
    // With a dead fighter 7 in attackTarget and a live character 9 in skillTarget, 9 stays. If 9
    // is dead too, a random opponent is drawn, and false means the search found none.
    if (c.IsCharacter(skillTarget.Value()->Single())) return true;
    RandomOpponent(c, skillTarget);
    return skillTarget.Value()->Multiple().Count() > 0;
}

}  // namespace SkillBlocks

}  // namespace Project::BattleModule::BehaviourTasks
