#include "battle/tasks/skills/ScriptedSearch.h"

#include "battle/core/BattleHelper.h"
#include "battle/tasks/BehaviourHelper.h"
#include "battle/tasks/actions/TracingTasks.h"
#include "battle/view/fighters/FighterView.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

namespace Project::BattleModule::BehaviourTasks {

bool ScriptedSearch::HasMark(int fighter, int markValue) const {
    return BehaviourHelper::HasAnyBuffMark(&ecs(), shared().BuffMarkPool, fighter, markValue);
}

bool ScriptedSearch::IntervalDone(bool required) const {
    const auto& intervals = pool<AttackInterval>();
    if (!intervals.Has(entity)) return !required;
    return intervals.Get(entity).time <= 0.0f;
}

bool ScriptedSearch::IdleOrMove() const {
    return BehaviourHelper::IsMotionIdleOrMove(&pool<SwitchOnceMotion>(), shared().FighterTransformPool, entity);
}

bool ScriptedSearch::Ready(bool intervalRequired) const {
    return IsEntityFighterAndAlive(entity) && !HasMark(entity, abnormalMarkValue) && IntervalDone(intervalRequired) &&
           IdleOrMove();
}

bool ScriptedSearch::ValidTarget(int t) const {
    return IsEntityCharacterAndAlive(t) && !HasMark(t, ignoreSearchMarkValue) &&
           BehaviourHelper::IsSpecifyParty(&shared(), entity, t, SpecifyPartyOption::Opponent);
}

bool ScriptedSearch::InRange(int t) const {
    return BehaviourHelper::IsTargetInRange(&ecs(), &shared(), entity, t, atkDistance.Value());
}

bool ScriptedSearch::OutRange(int t) const {
    return BehaviourHelper::IsTargetOutRange(&ecs(), &shared(), entity, t, atkDistance.Value());
}

bool ScriptedSearch::Taunt(const SharedFighter& search) {
    return BehaviourHelper::SearchRidicule(&ecs(), shared().BuffMarkPool, &pool<BuffDataHeader>(), &pool<BuffMarkData>(),
                                           entity, ridiculeMarkValue, ridiculeSourcer, search);
}

void ScriptedSearch::Nearest(const SharedFighter& search) {
    const int found = BattleHelper::FindSpecifyTarget(ecs(), shared(), entity, SpecifyTarget::NearestOpponent,
                                                      SearchPhaseSpace::Combat, true);
    if (IsEntityFighterAndAlive(found)) search.Value()->Single(found);
}

void ScriptedSearch::RandomOpponent(const SharedFighter& search) {
    FighterSet& found = search.Value()->Multiple();
    found.Clear();
    const auto& properties = *shared().FighterPropertyPool;
    const Party party = properties.Has(entity) ? properties.Get(entity).party : Party::Player;
    const int cells = static_cast<int>(shared().playerTroopCombatFilter.size());
    for (int cell = 0; cell < cells; ++cell)
        BattleHelper::FilterCharacters(shared(), SearchCharacterOption::Both, SearchPartyOption::Opponent, party,
                                       SearchPhaseSpace::Combat, found, cell);
    const int n = static_cast<int>(found.Count());
    if (n < 1) return;
    const int kept = found.ToVector()[static_cast<std::size_t>(engine::Random::Range(0, n))];
    search.Value()->Single(kept);
}

bool ScriptedSearch::StrikeAt(int t, CharacterMotion motion, bool copyTrace, bool storePosition) {
    const auto& transforms = *shared().FighterTransformPool;
    const engine::Transform* transform = transforms.Has(t) ? transforms.Get(t).transform.get() : nullptr;
    if (!transform || !ecs().IsAlive(entity)) return false;
    const glm::vec3 p = transform->position();
    if (copyTrace) {
        FighterSet& struck = attackTarget.Value()->Multiple();
        struck.Clear();
        struck.AddAll(traceTarget.Value()->Multiple());
    }
    if (storePosition) attackTargetPosition.SetValue(p);
    if (FighterView* view = transforms.Has(entity) ? transforms.Get(entity).view.get() : nullptr)
        FaceViewToward(*view, glm::vec3(p.x, 0.0f, p.z));
    AddOrGet(pool<SwitchOnceMotion>(), entity).motion = motion;
    return true;
}

void ScriptedSearch::Trace(int t) {
    if (!ecs().IsAlive(entity)) return;
    TracingFighter& command = AddOrGet(pool<TracingFighter>(), entity);
    command.fighter = t;
    command.usePathFinding = true;
    command.useManualSpeed = false;
    command.manualSpeed = 0.0f;
    command.autoMoveMotion = true;
}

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
    if (bound() && findCooldownTimestamp == -1.0f) findCooldownTimestamp = now();
}

bool Melee_01_Search::CheckSearch() {
    if (Taunt(traceTarget)) return true;
    const int current = traceTarget.Value()->Single();
    if (ValidTarget(current) && !(now() - findCooldownTimestamp >= searchCooldown.Value() && OutRange(current))) return true;
    if (!traceTarget.IsNone()) Nearest(traceTarget);
    findCooldownTimestamp = now();
    return true;
}

bt::TaskStatus Melee_01_Search::OnUpdateInherit() {
    if (!bound() || !Ready(true)) return bt::TaskStatus::Failure;
    CheckSearch();
    const int t = traceTarget.Value()->Single();
    if (InRange(t)) return StrikeAt(t, switchMotion, true, true) ? bt::TaskStatus::Success : bt::TaskStatus::Failure;
    if (!IsEntityFighterAndAlive(t)) return bt::TaskStatus::Failure;
    Trace(t);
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

bool Melee_02_Search::tryFindTarget() {
    if (findCooldownTimestamp == -1.0f) findCooldownTimestamp = now();
    if (now() - findCooldownTimestamp < searchCooldown.Value()) return false;
    const int current = traceTarget.Value()->Single();
    if (!IsEntityCharacterAndAlive(current) || !OutRange(current)) return false;
    if (!traceTarget.IsNone()) Nearest(traceTarget);
    findCooldownTimestamp = now();
    return true;
}

bool Melee_02_Search::checkSearch() {
    if (Taunt(traceTarget) || tryFindTarget()) return true;
    if (ValidTarget(traceTarget.Value()->Single()) || traceTarget.IsNone()) return true;
    Nearest(traceTarget);
    return true;
}

bt::TaskStatus Melee_02_Search::OnUpdateInherit() {
    if (!bound() || !IsEntityFighterAndAlive(entity)) return bt::TaskStatus::Failure;
    if (InRange(traceTarget.Value()->Single())) return bt::TaskStatus::Success;
    if (HasMark(entity, abnormalMarkValue)) return bt::TaskStatus::Failure;
    checkSearch();
    if (!IdleOrMove()) return bt::TaskStatus::Failure;
    const int t = traceTarget.Value()->Single();
    if (!IsEntityFighterAndAlive(t)) return bt::TaskStatus::Failure;
    Trace(t);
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
    if (!bound() || !IsEntityFighterAndAlive(entity) || !IntervalDone(false)) return bt::TaskStatus::Failure;
    int t = traceTarget.Value()->Single();
    if (HasMark(t, ignoreSearchMarkValue)) {
        traceTarget.Value()->Multiple().Clear();
        t = -1;
    }
    if (IsEntityFighterAndAlive(t) && !BehaviourHelper::IsSpecifyParty(&shared(), entity, t, SpecifyPartyOption::Opponent)) {
        traceTarget.Value()->Multiple().Clear();
        t = -1;
    }
    if (!IsEntityFighterAndAlive(t)) return bt::TaskStatus::Failure;
    if (!InRange(t) || !IdleOrMove()) return bt::TaskStatus::Failure;
    FighterSet& struck = attackTarget.Value()->Multiple();
    struck.Clear();
    struck.AddAll(traceTarget.Value()->Multiple());
    if (HasMark(entity, abnormalMarkValue)) return bt::TaskStatus::Failure;
    const CharacterMotion motion = SkillSwitch(attackCount, triggerNumber) ? CharacterMotion::Skill_02 : switchMotion;
    return StrikeAt(t, motion, false, false) ? bt::TaskStatus::Success : bt::TaskStatus::Failure;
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

bool Range_01_Search::checkSearch() {
    if (Taunt(attackTarget)) return true;
    if (ValidTarget(attackTarget.Value()->Single()) || attackTarget.IsNone()) return true;
    RandomOpponent(attackTarget);
    return true;
}

bt::TaskStatus Range_01_Search::OnUpdateInherit() {
    if (!bound() || !Ready(false)) return bt::TaskStatus::Failure;
    checkSearch();
    const int t = attackTarget.Value()->Single();
    if (!IsEntityFighterAndAlive(t)) return bt::TaskStatus::Failure;
    return StrikeAt(t, switchMotion, false, true) ? bt::TaskStatus::Success : bt::TaskStatus::Failure;
}

void Range_01_Search::Reflect(engine::TypeBuilder<Range_01_Search>& type) {
    type.Name(std::string(kTaskNamespace) + "Range_01_Search").Base<BaseAction>();
    type.Field<SharedFighter>("attackTarget", &Range_01_Search::attackTarget);
    type.Field<bt::SharedVector3>("attackTargetPosition", &Range_01_Search::attackTargetPosition);
    ReflectMarks(type, true, false);
    type.Field<CharacterMotion>("switchMotion", &Range_01_Search::switchMotion);
}

bt::TaskStatus Range_02_Search::OnUpdateInherit() {
    if (!bound() || !Ready(false)) return bt::TaskStatus::Failure;
    checkSearch();
    const int t = attackTarget.Value()->Single();
    if (!IsEntityFighterAndAlive(t)) return bt::TaskStatus::Failure;
    const CharacterMotion motion = SkillSwitch(attackCount, triggerNumber) ? CharacterMotion::Skill_02 : switchMotion;
    return StrikeAt(t, motion, false, true) ? bt::TaskStatus::Success : bt::TaskStatus::Failure;
}

void Range_02_Search::Reflect(engine::TypeBuilder<Range_02_Search>& type) {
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

bool Range_03_Search::tryFindTarget() {
    if (now() - attackSearchTimestamp < 1.0f) return false;
    attackSearchTimestamp = now();
    const int current = traceTarget.Value()->Single();
    if (!IsEntityCharacterAndAlive(current) || !OutRange(current)) return false;
    if (!traceTarget.IsNone()) Nearest(traceTarget);
    return true;
}

bool Range_03_Search::checkSearch() {
    if (Taunt(traceTarget) || tryFindTarget()) return true;
    if (ValidTarget(traceTarget.Value()->Single()) || traceTarget.IsNone()) return true;
    Nearest(traceTarget);
    return true;
}

bt::TaskStatus Range_03_Search::OnUpdateInherit() {
    if (!bound() || !Ready(false)) return bt::TaskStatus::Failure;
    checkSearch();
    const int t = traceTarget.Value()->Single();
    if (InRange(t)) return StrikeAt(t, switchMotion, true, true) ? bt::TaskStatus::Success : bt::TaskStatus::Failure;
    if (!IsEntityFighterAndAlive(t)) return bt::TaskStatus::Failure;
    Trace(t);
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
