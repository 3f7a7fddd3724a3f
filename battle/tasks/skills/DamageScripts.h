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

// An arrow shot in two steps: the arrow effect toward the aimed point, then, effectWaitTime
// later, damage to every opponent in a rectangle along the shot, one more stack with its ATK
// buff, the looping excited effect once, and a mark on the fighter. Running while it waits;
// Success at the hit, Failure (without the mark) when effectFlag is neither 0 nor 1.
class Damage_100307 : public SkillScript<> {
public:
    bt::SharedVector3 selfPosition;
    bt::SharedVector3 attackTargetPosition;
    bt::SharedFloat fighterAtkDistance;
    engine::Ref<EffectModule> arrowEffectTemplate;
    bt::SharedVector3 arrowEffectFacingOffset;
    bt::SharedFloat searchRectWidth;
    bt::SharedFloat searchRectLength;
    SharedFighter rectTargets;
    bt::SharedFloat effectWaitTime{0.25f};
    bt::SharedFloat buffStackValue;
    bt::SharedFloat buffMarkDurationValue;
    bt::SharedString buffMarkUniqueName;
    int buffMarkValue = 0;
    bt::SharedFloat buffStackLessThan{5.0f};
    bt::SharedFloat atkIncrease;
    bt::SharedFloat atkTotalIncrease;
    bt::SharedFloat atkIncreaseDuration;
    bt::SharedString atkIncreaseUniqueName;
    bt::SharedFloat effectFlag;
    engine::Ref<EffectModule> excitedEffectTemplate;
    bt::SharedInt excitedEffectId;

    void OnStartInherit() override;
    bt::TaskStatus OnUpdateInherit() override;
    bt::TaskStatus beforeStep();
    bt::TaskStatus afterStep();
    bool doBuffAdd();
    bool doBuffAdd_1();
    bool doBuffPlay();
    static void Reflect(engine::TypeBuilder<Damage_100307>& type);

protected:
    void OnBound() override;

private:
    SkinReference* skinReference = nullptr;
    float waitingTimestamp = -1.0f;
    int executeStep = 0;
};

// An ice-arrow hit in one tick: the hit effect on the first target member, damage to every
// member, and a freeze mark on that member or on every opponent within frozenRadius around
// it (world bosses never). Success, also without a live target.
class Damage_100405 : public SkillScript<> {
public:
    SharedFighter attackTarget;
    engine::Ref<EffectModule> effectTemplate;
    // The slowing, count, level and frozenTargets fields are read by no step: they belong to
    // the asset format, and the number of frozen fighters has no limit besides the area.
    bt::SharedFloat attackSpeedDown;
    bt::SharedFloat moveSpeedDown;
    bt::SharedFloat speedDownDuration;
    bt::SharedString attackUniqueName;
    bt::SharedString moveUniqueName;
    bt::SharedString iceArrowBuffDataName;
    bt::SharedFloat frozenCount;
    bt::SharedFloat frozenDuration;
    bt::SharedString frozenUniqueName;
    bt::SharedInt heroFrozenMax{8};
    bt::SharedInt troopFrozenMax{3};
    bt::SharedFloat fighterLevel;
    bt::SharedInt heroFrozenLevelCondition{10};
    bt::SharedInt troopFrozenLevelCondition{10};
    SharedFighter frozenTargets;
    bt::SharedFloat frozenRadius;
    int frozenMarkValue = 0;

    bt::TaskStatus OnUpdateInherit() override;
    void Frozen(int attackTargetEntity);
    static void Reflect(engine::TypeBuilder<Damage_100405>& type);

protected:
    void OnBound() override;

private:
    SkinReference* skinReference = nullptr;
};

}  // namespace Project::BattleModule::BehaviourTasks
