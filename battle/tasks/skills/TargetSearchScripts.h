#pragma once

#include "battle/core/SharedFighter.h"
#include "battle/tasks/skills/SkillScript.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/core/Ref.h"

namespace Project::BattleModule {
class EffectModule;
class SkinReference;
}  // namespace Project::BattleModule

namespace Project::BattleModule::BehaviourTasks {

// A healer's target choice: keeps a wounded live ally, else looks for a wounded ally within
// atkDistance, else (on a clock of its own) anywhere on the field. Failure while a clock
// holds it back or the fighter is gone, else Success.
class SearchByHPRatio_100313 : public SkillScript<> {
public:
    SharedFighter traceTarget;
    bt::SharedFloat atkDistance;
    bt::SharedFloat searchCooldown{1.0f};

    void OnStartInherit() override;
    bt::TaskStatus OnUpdateInherit() override;
    // The near search; false while its clock holds it back.
    bool searchTarget();
    // The trace target is a live character and wounded.
    bool checkTraceTargetHPRatio(bool isTraceTargetAlive, int traceTargetEntity) const;
    static void Reflect(engine::TypeBuilder<SearchByHPRatio_100313>& type);

protected:
    void OnBound() override;

private:
    // Max HP with every buff is 0 or less, or the current HP is below it.
    [[nodiscard]] bool Wounded(int fighter) const;
    // The first wounded member in the set's order, or -1.
    [[nodiscard]] int FirstWounded(const FighterSet& set) const;

    float searchCooldown01Timestamp = -1.0f;
    float searchCooldown02Timestamp = -1.0f;
};

// Success while the fighter is taunted, with the live taunt sources as search target.
class SearchRidicule : public SkillScript<> {
public:
    int ridiculeValue = 0;
    SharedFighter ridiculeSourcer;
    SharedFighter searchTarget;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<SearchRidicule>& type);
};

// A skill shot every searchCooldown while checkFlag is positive: picks the skill target, plays
// the shot and asks for delaySkillEventName on the own tree after delaySkillEventTime. Each
// period lowers checkFlag by one. Always Failure.
class Search_100309 : public SkillScript<> {
public:
    bt::SharedFloat searchCooldown{0.2f};
    bt::SharedInt checkFlag;
    SharedFighter attackTarget;
    SharedFighter skillTarget;
    engine::Ref<EffectModule> effectTemplate;
    bt::SharedString delaySkillEventName;
    bt::SharedFloat delaySkillEventTime{0.7f};

    void OnStartInherit() override;
    bt::TaskStatus OnUpdateInherit() override;
    bool setSkillTarget();
    bool checkAttackTarget();
    static void Reflect(engine::TypeBuilder<Search_100309>& type);

protected:
    void OnBound() override;

private:
    SkinReference* skinReference = nullptr;
    float searchCooldownTimestamp = -1.0f;
};

}  // namespace Project::BattleModule::BehaviourTasks
