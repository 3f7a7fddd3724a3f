#pragma once

#include "battle/core/BattleEnums.h"
#include "battle/core/BuffComponents.h"
#include "battle/core/FighterComponents.h"
#include "battle/core/RequestComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/core/SpecialBuffComponents.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"
#include "platform/behavior/SharedVariables.h"

namespace Project::BattleModule::BehaviourTasks {

// The building blocks of the melee and ranged search scripts: readiness, target validity,
// the taunt override, the nearest and random searches, the strike and the trace. The fields
// are those the scripts share; each script serializes only its own.
class ScriptedSearch : public BattleTask<BaseAction, BuffDataHeader, BuffMarkData, SwitchOnceMotion, AttackInterval,
                                         TracingFighter> {
public:
    SharedFighter traceTarget;
    bt::SharedFloat atkDistance;
    SharedFighter attackTarget;
    bt::SharedVector3 attackTargetPosition;
    int abnormalMarkValue = 0;
    int ridiculeMarkValue = 0;
    int ignoreSearchMarkValue = 0;
    int silenceMarkValue = 0;
    SharedFighter ridiculeSourcer;
    CharacterMotion switchMotion = CharacterMotion::Attack;

protected:
    [[nodiscard]] float now() const { return shared().timeSinceStartup; }
    [[nodiscard]] bool HasMark(int fighter, int markValue) const;
    // The attack interval has run out; a fighter without one reads as ready unless required.
    [[nodiscard]] bool IntervalDone(bool required) const;
    [[nodiscard]] bool IdleOrMove() const;
    // A live fighter without abnormal marks, its interval run out, idle or moving.
    [[nodiscard]] bool Ready(bool intervalRequired) const;
    // A live character, not hidden by ignoreSearch marks, on the other side.
    [[nodiscard]] bool ValidTarget(int t) const;
    [[nodiscard]] bool InRange(int t) const;
    [[nodiscard]] bool OutRange(int t) const;
    // The taunt override on the search variable.
    bool Taunt(const SharedFighter& search);
    // The nearest opponent becomes the only member when one is found.
    void Nearest(const SharedFighter& search);
    // One random opponent of all position cells (the variable emptied first).
    void RandomOpponent(const SharedFighter& search);
    // Faces and turns toward t and orders the motion; with copyTrace attackTarget takes
    // traceTarget's members, with storePosition attackTargetPosition t's position. False (and
    // nothing written) when t has no transform.
    bool StrikeAt(int t, CharacterMotion motion, bool copyTrace, bool storePosition);
    void Trace(int t);
    // Skill_02 when not silenced and the counter reached the threshold (counter reset to 0).
    template <class Counter>
    bool SkillSwitch(Counter& attackCount, const Counter& triggerNumber);

    template <class T>
    static void ReflectMarks(engine::TypeBuilder<T>& type, bool ridicule, bool silence);
};

template <class Counter>
bool ScriptedSearch::SkillSwitch(Counter& attackCount, const Counter& triggerNumber) {
    if (HasMark(entity, silenceMarkValue) || attackCount.Value() < triggerNumber.Value()) return false;
    attackCount.SetValue(0);
    return true;
}

// Melee: nearest opponent, searched again after searchCooldown while out of range; strike in
// range, else trace.
class Melee_01_Search : public ScriptedSearch {
public:
    bt::SharedFloat searchCooldown{1.0f};

    void OnStartInherit() override;
    bt::TaskStatus OnUpdateInherit() override;
    bool CheckSearch();
    static void Reflect(engine::TypeBuilder<Melee_01_Search>& type);

protected:
    void OnBound() override { findCooldownTimestamp = -1.0f; }

private:
    float findCooldownTimestamp = -1.0f;
};

// Melee walk only: Success at once in range; otherwise searches and traces.
class Melee_02_Search : public ScriptedSearch {
public:
    bt::SharedFloat searchCooldown{1.0f};

    bt::TaskStatus OnUpdateInherit() override;
    bool checkSearch();
    bool tryFindTarget();
    static void Reflect(engine::TypeBuilder<Melee_02_Search>& type);

protected:
    void OnBound() override { findCooldownTimestamp = -1.0f; }

private:
    float findCooldownTimestamp = -1.0f;
};

// Melee strike only, on the given trace target; drops a target that became hidden or changed
// sides. The skill switch counts on int counters.
class Melee_02_Attack_Check : public ScriptedSearch {
public:
    bt::SharedInt attackCount;
    bt::SharedInt triggerNumber;
    bt::SharedFloat atkInterval;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<Melee_02_Attack_Check>& type);
};

// Ranged: one random opponent; strike without range test.
class Range_01_Search : public ScriptedSearch {
public:
    bt::TaskStatus OnUpdateInherit() override;
    bool checkSearch();
    static void Reflect(engine::TypeBuilder<Range_01_Search>& type);
};

// As Range_01_Search with the skill switch on float counters.
class Range_02_Search : public Range_01_Search {
public:
    bt::SharedFloat attackCount;
    bt::SharedFloat triggerNumber;
    bt::SharedFloat atkInterval;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<Range_02_Search>& type);
};

// Ranged with a range: nearest opponent, searched again every second while out of range.
class Range_03_Search : public ScriptedSearch {
public:
    bt::TaskStatus OnUpdateInherit() override;
    bool checkSearch();
    bool tryFindTarget();
    static void Reflect(engine::TypeBuilder<Range_03_Search>& type);

protected:
    void OnBound() override { attackSearchTimestamp = bound() ? now() : -1.0f; }

private:
    float attackSearchTimestamp = -1.0f;
};

}  // namespace Project::BattleModule::BehaviourTasks
