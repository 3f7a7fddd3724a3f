#pragma once

#include "battle/core/BattleEnums.h"
#include "battle/core/BuffComponents.h"
#include "battle/core/FighterComponents.h"
#include "battle/core/RequestComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/core/SpecialBuffComponents.h"
#include "battle/tasks/skills/SkillScript.h"
#include "platform/behavior/SharedVariables.h"

namespace Project::BattleModule::BehaviourTasks {

// The fields the melee and ranged search scripts share; each script serializes only its own.
// Their steps are the shared skill blocks over the script's context.
class ScriptedSearch : public SkillScript<> {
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
    [[nodiscard]] bool ValidTarget(const SkillContext& c, int t) const {
        return SkillBlocks::ValidTarget(c, t, ignoreSearchMarkValue);
    }
    bool Taunt(const SkillContext& c, const SharedFighter& search) const {
        return SkillBlocks::Taunt(c, ridiculeMarkValue, ridiculeSourcer, search);
    }
    // Strikes at t; with copyTrace attackTarget takes traceTarget's members first, with
    // storePosition attackTargetPosition t's position. Success when the strike was ordered.
    bt::TaskStatus Strike(const SkillContext& c, int t, CharacterMotion motion, bool copyTrace, bool storePosition);
    // Skill_02 when due (the counter reset to 0), else switchMotion.
    template <class Counter>
    CharacterMotion SwitchedMotion(const SkillContext& c, Counter& attackCount, const Counter& triggerNumber);

    template <class T>
    static void ReflectMarks(engine::TypeBuilder<T>& type, bool ridicule, bool silence);
};

template <class Counter>
CharacterMotion ScriptedSearch::SwitchedMotion(const SkillContext& c, Counter& attackCount, const Counter& triggerNumber) {
    if (!SkillBlocks::SkillDue(c, silenceMarkValue, attackCount.Value(), triggerNumber.Value())) return switchMotion;
    attackCount.SetValue(0);
    return CharacterMotion::Skill_02;
}

// Melee: nearest opponent, searched again after searchCooldown while out of range; strike in
// range, else trace.
class Melee_01_Search : public ScriptedSearch {
public:
    bt::SharedFloat searchCooldown{1.0f};

    void OnStartInherit() override;
    bt::TaskStatus OnUpdateInherit() override;
    bool CheckSearch(const SkillContext& c);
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
    bool checkSearch(const SkillContext& c);
    bool tryFindTarget(const SkillContext& c);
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
    bool checkSearch(const SkillContext& c);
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
    bool checkSearch(const SkillContext& c);
    bool tryFindTarget(const SkillContext& c);
    static void Reflect(engine::TypeBuilder<Range_03_Search>& type);

protected:
    void OnBound() override { attackSearchTimestamp = bound() ? now() : -1.0f; }

private:
    float attackSearchTimestamp = -1.0f;
};

}  // namespace Project::BattleModule::BehaviourTasks
