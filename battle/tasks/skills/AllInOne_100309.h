#pragma once

#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/core/RequestComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/tasks/skills/SkillScript.h"
#include "platform/behavior/BehaviorTree.h"
#include "platform/behavior/SharedVariables.h"
#include "platform/core/Ref.h"

namespace Project::BattleModule {
class EffectModule;
class SkinReference;
}  // namespace Project::BattleModule

namespace Project::BattleModule::BehaviourTasks {

// A ranged fighter's whole combat loop: random opponent, Attack or (after SkillTrigger counted
// attacks) Skill_02, shots on the motion events with the hits after a delay, and a series of
// skill shots per skill event, each healing the fighter once its skill 3 is learned. Running
// while the fighter lives, Failure once it is gone.
class AllInOne_100309 : public SkillScript<HealDamage> {
public:
    bt::SharedFloat AttackEffectDelay{0.5f};
    engine::Ref<EffectModule> AttackEffectTemplate;
    bt::SharedFloat SkillTrigger{0.0f};
    bt::SharedFloat SkillDamage{0.0f};
    bt::SharedInt SkillCount{0};
    bt::SharedFloat SkillHeal{0.0f};
    bt::SharedFloat SkillCooldown{0.2f};
    bt::SharedFloat SkillEffectDelay{0.7f};
    engine::Ref<EffectModule> SkillEffectTemplate;

    enum class DelayedHit { Attack, Skill };

    void OnStartInherit() override;
    bt::TaskStatus OnUpdateInherit() override;
    void OnEndInherit() override;
    void OnBehaviorComplete() override { OnEndInherit(); }

    void Search();
    void Attack();
    void Skill();
    void Range_02_Search();
    void AddDelayedAction(float delayTime, DelayedHit action);
    void DelayedAction();
    void AttackHit();
    void SkillSearch();
    void SkillHit();
    void ReceivedAttackEvent() { eventAttackReceived = true; }
    void ReceivedSkillEvent() { eventSkillReceived = true; }
    bool checkSearch();
    bool selectMotion();
    bool searchTarget();
    bool trySwitchSkill();
    bool setSkillTarget();
    bool checkAttackTarget();

    // Read by tests and the debugger.
    [[nodiscard]] int AttackCount() const { return attackCount; }
    [[nodiscard]] int SkillRemainCount() const { return skillRemainCount; }
    [[nodiscard]] std::size_t PendingHits() const { return delayedActions.size(); }
    [[nodiscard]] const FighterTarget& AttackTargetSet() const { return *attackTarget.Value(); }
    [[nodiscard]] const FighterTarget& SkillTargetSet() const { return *skillTarget.Value(); }

    static void Reflect(engine::TypeBuilder<AllInOne_100309>& type);

protected:
    void OnBound() override;

private:
    static constexpr const char* attackEventName = "motion_attack";
    static constexpr const char* skillEventName = "motion_skill_02";
    static constexpr int abnormalMarkValue = 258;
    static constexpr int silenceMarkValue = 4;
    static constexpr int ridiculeMarkValue = 8;

    SharedFighter attackTarget;
    SharedFighter skillTarget;
    SharedFighter ridiculeSource;
    SkinReference* skinReference = nullptr;
    // The only part of the fighter's property copy that is read.
    int skill_3_Level = 0;
    glm::vec3 attackTargetPosition{0.0f};
    float startDelay = 0.0f;
    float searchCooldownTimestamp = -1.0f;
    bool eventRegistered = false;
    bool eventAttackReceived = false;
    bool eventSkillReceived = false;
    bt::BehaviorTree* eventTree = nullptr;
    bt::EventHandlerId attackHandler = 0;
    bt::EventHandlerId skillHandler = 0;
    int attackCount = 0;
    int skillRemainCount = 0;
    std::vector<std::pair<float, DelayedHit>> delayedActions;
};

}  // namespace Project::BattleModule::BehaviourTasks
