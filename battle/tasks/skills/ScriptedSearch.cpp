/*
 * Decides tick by tick whether a melee or ranged fighter keeps or replaces its target, and whether
 * it strikes, walks or fails. Most updates follow one path: refuse an unbound script, build a
 * fresh SkillContext, test the fighter itself, let the check step settle the target variable, then
 * read the target id from it. Those check steps return true on every path, so their result is the
 * changed variable. Search timestamps, target variables and skill counters carry over between
 * ticks.
 */
#include "battle/tasks/skills/ScriptedSearch.h"

#include "battle/systems/BattleHelper.h"
#include "battle/tasks/BehaviourHelper.h"

namespace Project::BattleModule::BehaviourTasks {

using namespace SkillBlocks;

bt::TaskStatus ScriptedSearch::Strike(const SkillContext& c, int t, CharacterMotion motion, bool copyTrace,
                                      bool storePosition) {
    glm::vec3 p{0.0f};
    // The strike comes first, so a target without a transform leaves attackTarget and
    // attackTargetPosition as they were.
    if (!StrikeAt(c, t, motion, &p)) return bt::TaskStatus::Failure;
    if (copyTrace) CopyMembers(traceTarget, attackTarget);
    if (storePosition) attackTargetPosition.SetValue(p);
    return bt::TaskStatus::Success;
}

// The flags must match what a script reads: a taunt needs the mark and its sourcer, SwitchedMotion
// needs silenceMarkValue. A mark left out keeps its default 0, which matches nothing.
template <class T>
void ScriptedSearch::ReflectMarks(engine::TypeBuilder<T>& type, bool ridicule, bool silence) {
    type.template Field<int>("abnormalMarkValue", &ScriptedSearch::abnormalMarkValue);
    if (ridicule) type.template Field<int>("ridiculeMarkValue", &ScriptedSearch::ridiculeMarkValue);
    type.template Field<int>("ignoreSearchMarkValue", &ScriptedSearch::ignoreSearchMarkValue);
    if (silence) type.template Field<int>("silenceMarkValue", &ScriptedSearch::silenceMarkValue);
    if (ridicule) type.template Field<SharedFighter>("ridiculeSourcer", &ScriptedSearch::ridiculeSourcer);
}

// --- Melee_01_Search ----------------------------------------------------------------------

void Melee_01_Search::OnStartInherit() {
    // -1 means not started yet. Only the first start after binding sets the time, so restarting
    // the task does not push the next search back.
    if (bound() && findCooldownTimestamp == -1.0f) findCooldownTimestamp = now();
}

bool Melee_01_Search::CheckSearch(const SkillContext& c) {
    if (Taunt(c, traceTarget)) return true;
    const int current = traceTarget.Value()->Single();
    // A valid target is given up only when it is out of range and the cooldown has run out. With a
    // cooldown of 1 and a timestamp of 10, a target out of range is kept at 10.5 and searched anew
    // at 11; an invalid one is replaced at once.
    if (ValidTarget(c, current) &&
        !(now() - findCooldownTimestamp >= searchCooldown.Value() && OutRange(c, current, atkDistance.Value())))
        return true;
    if (!traceTarget.IsNone()) Nearest(c, traceTarget);
    // The cooldown restarts even when Nearest finds nobody and the old member stays, which is why
    // the update tests the target again.
    findCooldownTimestamp = now();
    return true;
}

bt::TaskStatus Melee_01_Search::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Failure;
    const SkillContext c = Context();
    // Passing true makes the attack interval a requirement: a fighter without that component fails
    // here, unlike in the other scripts of this family.
    if (!Ready(c, abnormalMarkValue, true)) return bt::TaskStatus::Failure;
    CheckSearch(c);
    const int t = traceTarget.Value()->Single();
    if (InRange(c, t, atkDistance.Value())) return Strike(c, t, switchMotion, true, true);
    if (!c.IsFighter(t)) return bt::TaskStatus::Failure;
    Trace(c, t);
    return bt::TaskStatus::Success;
}

void Melee_01_Search::Reflect(engine::TypeBuilder<Melee_01_Search>& type) {
    type.Name(std::string(kTaskNamespace) + "Melee_01_Search").Base<BaseAction>();
    type.Field<SharedFighter>("traceTarget", &Melee_01_Search::traceTarget);
    type.Field<bt::SharedFloat>("atkDistance", &Melee_01_Search::atkDistance);
    type.Field<SharedFighter>("attackTarget", &Melee_01_Search::attackTarget);
    type.Field<bt::SharedVector3>("attackTargetPosition", &Melee_01_Search::attackTargetPosition);
    type.Field("searchCooldown", &Melee_01_Search::searchCooldown);
    ReflectMarks(type, true, false);
    type.Field<CharacterMotion>("switchMotion", &Melee_01_Search::switchMotion);
}

// --- Melee_02_Search ----------------------------------------------------------------------

bool Melee_02_Search::tryFindTarget(const SkillContext& c) {
    // The first call starts the clock; with the default cooldown of 1 the difference is then 0 and
    // no search follows.
    if (findCooldownTimestamp == -1.0f) findCooldownTimestamp = now();
    if (now() - findCooldownTimestamp < searchCooldown.Value()) return false;
    const int current = traceTarget.Value()->Single();
    // A target still in range does not restart the cooldown, so once the time has run out, the
    // first tick out of range searches at once.
    if (!c.IsCharacter(current) || !OutRange(c, current, atkDistance.Value())) return false;
    if (!traceTarget.IsNone()) Nearest(c, traceTarget);
    findCooldownTimestamp = now();
    return true;
}

bool Melee_02_Search::checkSearch(const SkillContext& c) {
    if (Taunt(c, traceTarget) || tryFindTarget(c)) return true;
    // An invalid target is replaced without waiting for the cooldown and without restarting it.
    if (ValidTarget(c, traceTarget.Value()->Single()) || traceTarget.IsNone()) return true;
    Nearest(c, traceTarget);
    return true;
}

bt::TaskStatus Melee_02_Search::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Failure;
    const SkillContext c = Context();
    if (!c.IsFighter(entity)) return bt::TaskStatus::Failure;
    // This tests the target left by the earlier tick, before the taunt, mark and motion steps, so
    // a fighter already in range succeeds without a new search.
    if (InRange(c, traceTarget.Value()->Single(), atkDistance.Value())) return bt::TaskStatus::Success;
    if (HasMark(c, entity, abnormalMarkValue)) return bt::TaskStatus::Failure;
    // The search runs before the motion test, so the target may change on a tick in which the
    // fighter cannot walk yet.
    checkSearch(c);
    if (!IdleOrMove(c)) return bt::TaskStatus::Failure;
    const int t = traceTarget.Value()->Single();
    if (!c.IsFighter(t)) return bt::TaskStatus::Failure;
    Trace(c, t);
    return bt::TaskStatus::Success;
}

void Melee_02_Search::Reflect(engine::TypeBuilder<Melee_02_Search>& type) {
    type.Name(std::string(kTaskNamespace) + "Melee_02_Search").Base<BaseAction>();
    type.Field<SharedFighter>("traceTarget", &Melee_02_Search::traceTarget);
    type.Field<bt::SharedFloat>("atkDistance", &Melee_02_Search::atkDistance);
    type.Field("searchCooldown", &Melee_02_Search::searchCooldown);
    ReflectMarks(type, true, false);
}

// --- Melee_02_Attack_Check ----------------------------------------------------------------

bt::TaskStatus Melee_02_Attack_Check::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Failure;
    const SkillContext c = Context();
    if (!c.IsFighter(entity) || !IntervalDone(c, false)) return bt::TaskStatus::Failure;
    int t = traceTarget.Value()->Single();
    if (HasMark(c, t, ignoreSearchMarkValue)) {
        // Clearing the set empties the variable for later ticks too; -1 stands for no target in
        // the tests below.
        traceTarget.Value()->Multiple().Clear();
        t = -1;
    }
    if (c.IsFighter(t) && !BehaviourHelper::IsSpecifyParty(&shared(), entity, t, SpecifyPartyOption::Opponent)) {
        traceTarget.Value()->Multiple().Clear();
        t = -1;
    }
    if (!c.IsFighter(t)) return bt::TaskStatus::Failure;
    if (!InRange(c, t, atkDistance.Value()) || !IdleOrMove(c)) return bt::TaskStatus::Failure;
    // Copied before the mark test, so attackTarget follows the trace target even when that test
    // fails; Strike therefore needs no copy of its own.
    CopyMembers(traceTarget, attackTarget);
    if (HasMark(c, entity, abnormalMarkValue)) return bt::TaskStatus::Failure;
    // SwitchedMotion is evaluated before Strike runs and resets the counter when the skill is due.
    // With triggerNumber 3 and no silence, a count of 2 gives switchMotion, while 3 gives Skill_02
    // and goes back to 0.
    return Strike(c, t, SwitchedMotion(c, attackCount, triggerNumber), false, false);
}

void Melee_02_Attack_Check::Reflect(engine::TypeBuilder<Melee_02_Attack_Check>& type) {
    type.Name(std::string(kTaskNamespace) + "Melee_02_Attack_Check").Base<BaseAction>();
    type.Field<SharedFighter>("traceTarget", &Melee_02_Attack_Check::traceTarget);
    type.Field<bt::SharedFloat>("atkDistance", &Melee_02_Attack_Check::atkDistance);
    type.Field<SharedFighter>("attackTarget", &Melee_02_Attack_Check::attackTarget);
    type.Field("attackCount", &Melee_02_Attack_Check::attackCount);
    type.Field("triggerNumber", &Melee_02_Attack_Check::triggerNumber);
    type.Field("atkInterval", &Melee_02_Attack_Check::atkInterval);
    ReflectMarks(type, false, true);
    type.Field<CharacterMotion>("switchMotion", &Melee_02_Attack_Check::switchMotion);
}

// --- Range_01_Search / Range_02_Search ----------------------------------------------------

bool Range_01_Search::checkSearch(const SkillContext& c) {
    if (Taunt(c, attackTarget)) return true;
    // A valid target is kept from tick to tick, so a new draw happens only after it dies, gets an
    // ignored mark or changes sides. RandomOpponent empties the variable first, so without
    // opponents the update fails.
    if (ValidTarget(c, attackTarget.Value()->Single()) || attackTarget.IsNone()) return true;
    RandomOpponent(c, attackTarget);
    return true;
}

bt::TaskStatus Range_01_Search::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Failure;
    const SkillContext c = Context();
    if (!Ready(c, abnormalMarkValue, false)) return bt::TaskStatus::Failure;
    checkSearch(c);
    const int t = attackTarget.Value()->Single();
    if (!c.IsFighter(t)) return bt::TaskStatus::Failure;
    return Strike(c, t, switchMotion, false, true);
}

void Range_01_Search::Reflect(engine::TypeBuilder<Range_01_Search>& type) {
    type.Name(std::string(kTaskNamespace) + "Range_01_Search").Base<BaseAction>();
    type.Field<SharedFighter>("attackTarget", &Range_01_Search::attackTarget);
    type.Field<bt::SharedVector3>("attackTargetPosition", &Range_01_Search::attackTargetPosition);
    ReflectMarks(type, true, false);
    type.Field<CharacterMotion>("switchMotion", &Range_01_Search::switchMotion);
}

bt::TaskStatus Range_02_Search::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Failure;
    const SkillContext c = Context();
    if (!Ready(c, abnormalMarkValue, false)) return bt::TaskStatus::Failure;
    checkSearch(c);
    const int t = attackTarget.Value()->Single();
    if (!c.IsFighter(t)) return bt::TaskStatus::Failure;
    // The counters are floats here, with the same test: 2.5 against a threshold of 3 is not due, 3
    // is.
    return Strike(c, t, SwitchedMotion(c, attackCount, triggerNumber), false, true);
}

void Range_02_Search::Reflect(engine::TypeBuilder<Range_02_Search>& type) {
    // The named base is BaseAction although the class derives from Range_01_Search, and the target
    // fields are listed here again.
    type.Name(std::string(kTaskNamespace) + "Range_02_Search").Base<BaseAction>();
    type.Field<SharedFighter>("attackTarget", &Range_02_Search::attackTarget);
    type.Field<bt::SharedVector3>("attackTargetPosition", &Range_02_Search::attackTargetPosition);
    type.Field("attackCount", &Range_02_Search::attackCount);
    type.Field("triggerNumber", &Range_02_Search::triggerNumber);
    type.Field("atkInterval", &Range_02_Search::atkInterval);
    ReflectMarks(type, true, true);
    type.Field<CharacterMotion>("switchMotion", &Range_02_Search::switchMotion);
}

// --- Range_03_Search ----------------------------------------------------------------------

bool Range_03_Search::tryFindTarget(const SkillContext& c) {
    if (now() - attackSearchTimestamp < 1.0f) return false;
    // Restarting the time before the range test, unlike Melee_02_Search, makes this a range check
    // once a second: after a check at 5.0, a valid target that leaves range at 5.2 is kept until
    // 6.0.
    attackSearchTimestamp = now();
    const int current = traceTarget.Value()->Single();
    if (!c.IsCharacter(current) || !OutRange(c, current, atkDistance.Value())) return false;
    if (!traceTarget.IsNone()) Nearest(c, traceTarget);
    return true;
}

bool Range_03_Search::checkSearch(const SkillContext& c) {
    if (Taunt(c, traceTarget) || tryFindTarget(c)) return true;
    if (ValidTarget(c, traceTarget.Value()->Single()) || traceTarget.IsNone()) return true;
    Nearest(c, traceTarget);
    return true;
}

bt::TaskStatus Range_03_Search::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Failure;
    const SkillContext c = Context();
    if (!Ready(c, abnormalMarkValue, false)) return bt::TaskStatus::Failure;
    checkSearch(c);
    const int t = traceTarget.Value()->Single();
    // Only a strike refreshes attackTarget and attackTargetPosition; while walking, both keep the
    // values of the last strike.
    if (InRange(c, t, atkDistance.Value())) return Strike(c, t, switchMotion, true, true);
    if (!c.IsFighter(t)) return bt::TaskStatus::Failure;
    Trace(c, t);
    return bt::TaskStatus::Success;
}

void Range_03_Search::Reflect(engine::TypeBuilder<Range_03_Search>& type) {
    type.Name(std::string(kTaskNamespace) + "Range_03_Search").Base<BaseAction>();
    type.Field<SharedFighter>("traceTarget", &Range_03_Search::traceTarget);
    type.Field<bt::SharedFloat>("atkDistance", &Range_03_Search::atkDistance);
    type.Field<SharedFighter>("attackTarget", &Range_03_Search::attackTarget);
    type.Field<bt::SharedVector3>("attackTargetPosition", &Range_03_Search::attackTargetPosition);
    ReflectMarks(type, true, false);
    type.Field<CharacterMotion>("switchMotion", &Range_03_Search::switchMotion);
}

}  // namespace Project::BattleModule::BehaviourTasks
