/*
 * Runs a ranged fighter's attack and skill cycle on every update. A search picks the target and
 * starts a motion, the motion's events merely raise flags, and the next update turns a raised flag
 * into shots. Each shot at a target queues a delayed hit, which DelayedAction later counts down
 * and lands. attackCount decides when the skill motion replaces the attack, and skillRemainCount
 * holds back new searches while skill shots are still owed.
 */
#include "battle/tasks/skills/AllInOne_100309.h"

#include <string>

#include "battle/core/SharedData.h"
#include "battle/view/effects/EffectModule.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

namespace Project::BattleModule::BehaviourTasks {

using namespace SkillBlocks;

void AllInOne_100309::OnBound() {
    if (!bound()) return;
    skinReference = TreeSkinReference();
    const auto& properties = *shared().FighterPropertyPool;
    // Copied once at binding, so a later change of level is not seen until the task is bound
    // again. Without properties the level is 0, which switches the heal in SkillHit off.
    skill_3_Level = properties.Has(entity) ? properties.Get(entity).skill_3_Level : 0;
    searchCooldownTimestamp = -1.0f;
}

void AllInOne_100309::OnStartInherit() {
    // The guard keeps a second start without an end between them from registering the handlers
    // twice. The tree is remembered so that OnEndInherit unregisters from the very tree used here;
    // the handlers capture this and must not outlive the task.
    if (!eventRegistered && Owner()) {
        eventTree = Owner();
        attackHandler = eventTree->RegisterEvent(attackEventName, [this](auto) { ReceivedAttackEvent(); });
        skillHandler = eventTree->RegisterEvent(skillEventName, [this](auto) { ReceivedSkillEvent(); });
        eventRegistered = true;
    }
    // -1 means not yet set. The first start sets the clock, so the first skill shot waits at least
    // SkillCooldown from then; later starts keep the running cooldown.
    if (bound() && searchCooldownTimestamp == -1.0f) searchCooldownTimestamp = shared().timeSinceStartup;
    attackCount = 0;
    skillRemainCount = 0;
    // Fighters that start together thus begin acting at different moments within one second.
    startDelay = engine::Random::Range(0.0f, 1.0f);
}

bt::TaskStatus AllInOne_100309::OnUpdateInherit() {
    if (!bound() || !IsEntityFighterAndAlive(entity)) return bt::TaskStatus::Failure;
    // Events that arrive during the delay keep their flags raised and are handled once it has run
    // out.
    if (startDelay > 0.0f) {
        startDelay -= shared().separateDeltaTime;
        return bt::TaskStatus::Running;
    }
    // Runs before Attack and Skill, so a hit queued in this update does not lose this update's
    // time step from its delay.
    DelayedAction();
    Search();
    Attack();
    Skill();
    return bt::TaskStatus::Running;
}

void AllInOne_100309::OnEndInherit() {
    // Also reached through OnBehaviorComplete; the null check makes a second call skip the
    // unregistering.
    if (eventTree) {
        eventTree->UnregisterEvent(attackEventName, attackHandler);
        eventTree->UnregisterEvent(skillEventName, skillHandler);
        eventTree = nullptr;
    }
    eventSkillReceived = false;
    eventRegistered = false;
    eventAttackReceived = false;
}

void AllInOne_100309::Search() {
    if (skillRemainCount == 0) Range_02_Search();
}

void AllInOne_100309::AddDelayedAction(float delayTime, DelayedHit action) { delayedActions.emplace_back(delayTime, action); }

void AllInOne_100309::DelayedAction() {
    const float step = shared().separateDeltaTime;
    // Walks backwards because erasing an entry shifts only those behind it, which have been
    // handled already. When several hits fall due in one update, the last queued lands first. A
    // delay of 0.5 with steps of 0.2 goes 0.3, 0.1, -0.1 and lands on the third step.
    for (std::size_t i = delayedActions.size(); i-- > 0;) {
        const float remaining = delayedActions[i].first - step;
        if (remaining > 0.0f) {
            delayedActions[i].first = remaining;
            continue;
        }
        // Copied out first, because the erase below destroys the entry.
        const DelayedHit action = delayedActions[i].second;
        delayedActions.erase(delayedActions.begin() + static_cast<std::ptrdiff_t>(i));
        if (action == DelayedHit::Attack) AttackHit();
        else SkillHit();
    }
}

void AllInOne_100309::Range_02_Search() {
    const SkillContext c = Context();
    if (HasMark(c, entity, abnormalMarkValue)) return;
    if (!IntervalDone(c, false) || !IdleOrMove(c)) return;
    checkSearch();
    const int t = attackTarget.Value()->Single();
    // checkSearch returns true in every case, so whether a target was found is judged from the
    // variable itself.
    if (!c.IsFighter(t)) return;
    // selectMotion resets attackCount when it chooses the skill, so it may be asked only once a
    // target is certain; otherwise the counted attacks would be spent without a motion.
    const CharacterMotion motion = selectMotion() ? CharacterMotion::Skill_02 : CharacterMotion::Attack;
    StrikeAt(c, t, motion, &attackTargetPosition);
}

// A taunt takes precedence; failing that, a target that is still valid is kept, and a random
// opponent is drawn only when there is none.
bool AllInOne_100309::checkSearch() {
    const SkillContext c = Context();
    if (Taunt(c, ridiculeMarkValue, ridiculeSource, attackTarget)) return true;
    if (searchTarget()) return true;
    RandomOpponent(c, attackTarget);
    return true;
}

bool AllInOne_100309::searchTarget() { return ValidTarget(Context(), attackTarget.Value()->Single(), abnormalMarkValue); }

bool AllInOne_100309::selectMotion() { return trySwitchSkill(); }

bool AllInOne_100309::trySwitchSkill() {
    if (!SkillDue(Context(), silenceMarkValue, static_cast<float>(attackCount), SkillTrigger.Value())) return false;
    attackCount = 0;
    return true;
}

void AllInOne_100309::Attack() {
    if (!eventAttackReceived) return;
    // The flag is a bool, so several attack events between two updates give a single shot.
    eventAttackReceived = false;
    const SkillContext c = Context();
    const engine::Ref<EffectModule> shot = EffectFor(c, skinReference, AttackEffectTemplate);
    if (c.IsCharacter(attackTarget.Value()->Single())) {
        PlayShot(c, shot, attackTarget);
        AddDelayedAction(AttackEffectDelay.Value(), DelayedHit::Attack);
        return;
    }
    // The target is gone: the shot flies to where it stood and the attack counts at once.
    const auto& transforms = *shared().FighterTransformPool;
    const engine::Transform* own = transforms.Has(entity) ? transforms.Get(entity).transform.get() : nullptr;
    if (own) PlayShotBetween(c, shot, own->position(), attackTargetPosition);
    // No delayed hit is queued on this path, so AttackHit will not count the attack; it is counted
    // here instead.
    attackCount += 1;
}

void AllInOne_100309::AttackHit() {
    // The target is read when the hit lands, since the queue keeps only the kind of hit and the
    // time left.
    SkillBlocks::Hit(Context(), attackTarget, AddonCategory::Attack, AddonRange::Ranged, 0.0f);
    attackCount += 1;
}

void AllInOne_100309::Skill() {
    if (eventSkillReceived) {
        eventSkillReceived = false;
        // Added, not assigned: an event with SkillCount 3 while one shot is still owed makes four.
        skillRemainCount += SkillCount.Value();
    }
    SkillSearch();
}

void AllInOne_100309::SkillSearch() {
    if (skillRemainCount < 1) return;
    const SkillContext c = Context();
    // Spaces out the series with at most one shot per update: with a cooldown of 0.2, shots fall
    // at about 10.0, 10.2 and 10.4.
    if (c.now() - searchCooldownTimestamp < SkillCooldown.Value()) return;
    searchCooldownTimestamp = c.now();
    setSkillTarget();
    if (skillTarget.Value()->Multiple().Count() >= 1) {
        PlayShot(c, EffectFor(c, skinReference, SkillEffectTemplate), skillTarget);
        AddDelayedAction(SkillEffectDelay.Value(), DelayedHit::Skill);
    }
    // A shot is used up even when no target was found, so the series ends and Search can resume.
    skillRemainCount -= 1;
}

bool AllInOne_100309::setSkillTarget() { return SetSkillTarget(Context(), attackTarget, skillTarget); }

bool AllInOne_100309::checkAttackTarget() { return CheckAttackTarget(Context(), attackTarget, skillTarget); }

void AllInOne_100309::SkillHit() {
    const SkillContext c = Context();
    SkillBlocks::Hit(c, skillTarget, AddonCategory::Skill, AddonRange::Ranged, SkillDamage.Value());
    // The damage above is dealt even if the fighter has died since the shot; only the heal needs
    // it alive. The heal is posted once per hit, however many targets were struck.
    if (!c.world.IsAlive(entity) || skill_3_Level < 1) return;
    HealDamage& heal = pool<HealDamage>().Add(c.world.NewEntity());
    heal.name = std::string();
    heal.option = HealOption::Normal;
    heal.healer = entity;
    heal.recipient = entity;
    heal.healing = SkillHeal.Value();
}

void AllInOne_100309::Reflect(engine::TypeBuilder<AllInOne_100309>& type) {
    type.Name(std::string(kTaskNamespace) + "AllInOne_100309").Base<BaseAction>();
    type.Field("AttackEffectDelay", &AllInOne_100309::AttackEffectDelay);
    type.Field("AttackEffectTemplate", &AllInOne_100309::AttackEffectTemplate);
    type.Field("SkillTrigger", &AllInOne_100309::SkillTrigger);
    type.Field("SkillDamage", &AllInOne_100309::SkillDamage);
    type.Field("SkillCount", &AllInOne_100309::SkillCount);
    type.Field("SkillHeal", &AllInOne_100309::SkillHeal);
    type.Field("SkillCooldown", &AllInOne_100309::SkillCooldown);
    type.Field("SkillEffectDelay", &AllInOne_100309::SkillEffectDelay);
    type.Field("SkillEffectTemplate", &AllInOne_100309::SkillEffectTemplate);
}

}  // namespace Project::BattleModule::BehaviourTasks
