/*
 * Chooses targets for skill scripts, with cooldown clocks measured against the shared
 * timeSinceStartup. The healer search passes two gates in one update: searchTarget looks near the
 * fighter, then OnUpdateInherit looks over the whole field, and both write their pick into
 * traceTarget. The taunt search leaves its work to the Taunt block, while the shot task picks a
 * target set, plays the shot and queues a SendTreeEvent. A timestamp of -1 means the clock has not
 * started; the first bound start replaces it with the current time.
 */
#include "battle/tasks/skills/TargetSearchScripts.h"

#include <string>

#include "battle/core/SharedData.h"
#include "battle/systems/BattleHelper.h"
#include "battle/tasks/BehaviourHelper.h"
#include "battle/view/effects/EffectModule.h"
#include "platform/core/Transform.h"

namespace Project::BattleModule::BehaviourTasks {

using namespace SkillBlocks;

// --- SearchByHPRatio_100313 ---------------------------------------------------------------

void SearchByHPRatio_100313::OnBound() {
    searchCooldown01Timestamp = -1.0f;
    searchCooldown02Timestamp = -1.0f;
}

// Sets only a clock still at -1, so a later start of the task does not restart a running cooldown.
// The first field search therefore waits a full period: started at 10.0 with searchCooldown 1.0,
// both clocks hold until 11.0.
void SearchByHPRatio_100313::OnStartInherit() {
    if (!bound()) return;
    const float now = shared().timeSinceStartup;
    if (searchCooldown01Timestamp == -1.0f) searchCooldown01Timestamp = now;
    if (searchCooldown02Timestamp == -1.0f) searchCooldown02Timestamp = now;
}

bool SearchByHPRatio_100313::Wounded(int fighter) const {
    const float max = BattleHelper::GetFighterMaxHP(shared(), fighter, ValueCombination::All);
    // Tested before the division, which would otherwise divide by zero. Such a fighter counts as
    // wounded even without an entry in FighterValuePool.
    if (max <= 0.0f) return true;
    const auto& values = *shared().FighterValuePool;
    // A fighter without values is not wounded. With a maximum of 100, a current HP of 80 gives 0.8
    // and counts, while 100 gives 1.0 and does not.
    return values.Has(fighter) && values.Get(fighter).currentHP / max < 1.0f;
}

int SearchByHPRatio_100313::FirstWounded(const FighterSet& set) const {
    for (int member : set.ToVector())
        if (Wounded(member)) return member;
    return -1;
}

bool SearchByHPRatio_100313::checkTraceTargetHPRatio(bool isTraceTargetAlive, int traceTargetEntity) const {
    return isTraceTargetAlive && Wounded(traceTargetEntity);
}

bool SearchByHPRatio_100313::searchTarget() {
    const int t = traceTarget.Value()->Single();
    const bool alive = IsEntityCharacterAndAlive(t);
    // A live wounded target passes without reading or restarting the first clock; the second clock
    // in OnUpdateInherit still applies to it.
    if (checkTraceTargetHPRatio(alive, t)) return true;
    const float now = shared().timeSinceStartup;
    if (now - searchCooldown01Timestamp < searchCooldown.Value()) return false;
    const auto& transforms = *shared().FighterTransformPool;
    const engine::Transform* own = transforms.Has(entity) ? transforms.Get(entity).transform.get() : nullptr;
    // Only a target that is no live character is replaced here. A live one at full health skips
    // the search and stays in traceTarget.
    if (!alive && own) {
        const auto& properties = *shared().FighterPropertyPool;
        // A fighter without a property component searches as one of the Player party.
        const Party party = properties.Has(entity) ? properties.Get(entity).party : Party::Player;
        FighterSet near;
        BattleHelper::SearchCharactersByCircle(ecs(), shared(), own->position(), atkDistance.Value(), 0.0f, 360.0f,
                                               SearchCharacterOption::Both, SearchPartyOption::Ally, party,
                                               SearchPhaseSpace::Combat, true, near);
        const int wounded = FirstWounded(near);
        if (wounded != -1) traceTarget.Value()->Single(wounded);
    }
    // The clock restarts even when the search was skipped or found nobody wounded. True then means
    // only that the caller may go on, not that a target was found.
    searchCooldown01Timestamp = now;
    return true;
}

bt::TaskStatus SearchByHPRatio_100313::OnUpdateInherit() {
    if (!bound() || !IsEntityFighterAndAlive(entity)) return bt::TaskStatus::Failure;
    // Has to come before the field search: a near pick stored in traceTarget makes the life test
    // below pass and spares the wider search.
    if (!searchTarget()) return bt::TaskStatus::Failure;
    const float now = shared().timeSinceStartup;
    // This clock gates Success itself, so even a kept wounded target gives Success at most once
    // per searchCooldown.
    if (now - searchCooldown02Timestamp < searchCooldown.Value()) return bt::TaskStatus::Failure;
    if (!IsEntityCharacterAndAlive(traceTarget.Value()->Single())) {
        FighterSet field;
        BehaviourHelper::SearchCharacters(&shared(), entity, field, SearchCharacterOption::Both, SearchPartyOption::Ally,
                                          SearchPhaseSpace::Combat, false);
        const int wounded = FirstWounded(field);
        // With nobody wounded, traceTarget keeps its old id and the task still ends in Success, so
        // a reader of traceTarget must test it for life.
        if (wounded != -1) traceTarget.Value()->Single(wounded);
    }
    searchCooldown02Timestamp = now;
    return bt::TaskStatus::Success;
}

void SearchByHPRatio_100313::Reflect(engine::TypeBuilder<SearchByHPRatio_100313>& type) {
    type.Name(std::string(kTaskNamespace) + "SearchByHPRatio_100313").Base<BaseAction>();
    type.Field("traceTarget", &SearchByHPRatio_100313::traceTarget);
    type.Field("atkDistance", &SearchByHPRatio_100313::atkDistance);
    type.Field("searchCooldown", &SearchByHPRatio_100313::searchCooldown);
}

// --- SearchRidicule -----------------------------------------------------------------------

bt::TaskStatus SearchRidicule::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Failure;
    const SkillContext c = Context();
    // The fighter test comes first, so Taunt is not run when the entity is no fighter.
    return c.IsFighter(entity) && Taunt(c, ridiculeValue, ridiculeSourcer, searchTarget) ? bt::TaskStatus::Success
                                                                                       : bt::TaskStatus::Failure;
}

void SearchRidicule::Reflect(engine::TypeBuilder<SearchRidicule>& type) {
    type.Name(std::string(kTaskNamespace) + "SearchRidicule").Base<BaseAction>();
    type.Field("ridiculeValue", &SearchRidicule::ridiculeValue);
    type.Field("ridiculeSourcer", &SearchRidicule::ridiculeSourcer);
    type.Field("searchTarget", &SearchRidicule::searchTarget);
}

// --- Search_100309 ------------------------------------------------------------------------

void Search_100309::OnBound() {
    if (bound()) skinReference = TreeSkinReference();
    // A new binding drops the old clock, so the next bound start counts a full period again.
    searchCooldownTimestamp = -1.0f;
}

void Search_100309::OnStartInherit() {
    if (bound() && searchCooldownTimestamp == -1.0f) searchCooldownTimestamp = shared().timeSinceStartup;
}

bool Search_100309::setSkillTarget() { return SetSkillTarget(Context(), attackTarget, skillTarget); }

bool Search_100309::checkAttackTarget() { return CheckAttackTarget(Context(), attackTarget, skillTarget); }

bt::TaskStatus Search_100309::OnUpdateInherit() {
    if (!bound() || !IsEntityFighterAndAlive(entity)) return bt::TaskStatus::Failure;
    const SkillContext c = Context();
    if (c.now() - searchCooldownTimestamp < searchCooldown.Value()) return bt::TaskStatus::Failure;
    // Stamped before checkFlag is read, so a period with no shots left is used up too. If
    // checkFlag is raised in mid-period, the shot waits for the rest of it.
    searchCooldownTimestamp = c.now();
    if (checkFlag.Value() <= 0) return bt::TaskStatus::Failure;
    setSkillTarget();
    // The set decides, not the result of setSkillTarget: with no member there is neither shot nor
    // event.
    if (skillTarget.Value()->Multiple().Count() >= 1) {
        PlayShot(c, EffectFor(c, skinReference, effectTemplate), skillTarget);
        // The request gets an entity of its own, so events from several periods can wait side by
        // side; fighter names whose tree is meant.
        SendTreeEvent& event = shared().SendTreeEventPool->Add(ecs().NewEntity());
        event.fighter = entity;
        event.eventName = delaySkillEventName.Value();
        event.delayTime = delaySkillEventTime.Value();
    }
    // A period without a target costs one as well: a checkFlag of 3 lasts three periods, then
    // nothing happens until it is raised again.
    checkFlag.SetValue(checkFlag.Value() - 1);
    return bt::TaskStatus::Failure;
}

void Search_100309::Reflect(engine::TypeBuilder<Search_100309>& type) {
    type.Name(std::string(kTaskNamespace) + "Search_100309").Base<BaseAction>();
    type.Field("searchCooldown", &Search_100309::searchCooldown);
    type.Field("checkFlag", &Search_100309::checkFlag);
    type.Field("attackTarget", &Search_100309::attackTarget);
    type.Field("skillTarget", &Search_100309::skillTarget);
    type.Field("effectTemplate", &Search_100309::effectTemplate);
    type.Field("delaySkillEventName", &Search_100309::delaySkillEventName);
    type.Field("delaySkillEventTime", &Search_100309::delaySkillEventTime);
}

}  // namespace Project::BattleModule::BehaviourTasks
