#pragma once

#include <string>

#include "battle/core/BattleEnums.h"
#include "battle/core/RequestComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BaseConditional.h"
#include "battle/tasks/BattleTask.h"
#include "battle/tasks/BehaviourHelper.h"
#include "platform/behavior/SharedVariables.h"

namespace Project::BattleModule::BehaviourTasks {

// Orders a one-shot motion: SwitchOnceMotion on the own fighter (plain twin), or on the own
// fighter or each live fighter of target (With twin, named Name + "With"). The system of the
// same tick plays it. An entity that is not alive (an unbound own fighter, -1) gets nothing.
// Success always.
template <const char* Name, CharacterMotion Motion, bool With>
class SwitchMotionTask : public BattleTask<BaseAction, SwitchOnceMotion> {
public:
    bt::SharedBool isTargetSelf{true};
    SharedFighter target;

    bt::TaskStatus OnUpdateInherit() override {
        if (!bound()) return bt::TaskStatus::Success;
        if constexpr (With) ForSelfOrTargets(isTargetSelf.Value(), target, [&](int e) { DoUpdate(e); });
        else DoUpdate(entity);
        return bt::TaskStatus::Success;
    }
    void DoUpdate(int targetEntity) {
        if (!ecs().IsAlive(targetEntity)) return;
        AddOrGet(pool<SwitchOnceMotion>(), targetEntity).motion = switchedMotion();
    }

    static void Reflect(engine::TypeBuilder<SwitchMotionTask>& type) {
        type.Name(std::string(kTaskNamespace) + Name + (With ? "With" : "")).template Base<BaseAction>();
        if constexpr (With) {
            type.Field("isTargetSelf", &SwitchMotionTask::isTargetSelf);
            type.Field("target", &SwitchMotionTask::target);
        }
    }

protected:
    [[nodiscard]] virtual CharacterMotion switchedMotion() const { return Motion; }
};

namespace names {
inline constexpr char SwitchMotionToAttack[] = "SwitchMotionToAttack";
inline constexpr char SwitchMotionToSkill01[] = "SwitchMotionToSkill01";
inline constexpr char SwitchMotionToSkill02[] = "SwitchMotionToSkill02";
inline constexpr char SwitchMotionToSkill03[] = "SwitchMotionToSkill03";
inline constexpr char SwitchMotionToSkill04[] = "SwitchMotionToSkill04";
inline constexpr char SwitchMotion[] = "SwitchMotion";
}  // namespace names

using SwitchMotionToAttack = SwitchMotionTask<names::SwitchMotionToAttack, CharacterMotion::Attack, false>;
using SwitchMotionToSkill01 = SwitchMotionTask<names::SwitchMotionToSkill01, CharacterMotion::Skill_01, false>;
using SwitchMotionToSkill02 = SwitchMotionTask<names::SwitchMotionToSkill02, CharacterMotion::Skill_02, false>;
using SwitchMotionToSkill03 = SwitchMotionTask<names::SwitchMotionToSkill03, CharacterMotion::Skill_03, false>;
using SwitchMotionToSkill04 = SwitchMotionTask<names::SwitchMotionToSkill04, CharacterMotion::Skill_04, false>;
using SwitchMotionToAttackWith = SwitchMotionTask<names::SwitchMotionToAttack, CharacterMotion::Attack, true>;
using SwitchMotionToSkill01With = SwitchMotionTask<names::SwitchMotionToSkill01, CharacterMotion::Skill_01, true>;
using SwitchMotionToSkill02With = SwitchMotionTask<names::SwitchMotionToSkill02, CharacterMotion::Skill_02, true>;
using SwitchMotionToSkill03With = SwitchMotionTask<names::SwitchMotionToSkill03, CharacterMotion::Skill_03, true>;
using SwitchMotionToSkill04With = SwitchMotionTask<names::SwitchMotionToSkill04, CharacterMotion::Skill_04, true>;

// The With switch whose motion is a field (any value, Idle to Death).
class SwitchMotionWith : public SwitchMotionTask<names::SwitchMotion, CharacterMotion::Idle, true> {
public:
    CharacterMotion motion = CharacterMotion::Idle;

    static void Reflect(engine::TypeBuilder<SwitchMotionWith>& type) {
        type.Name(std::string(kTaskNamespace) + "SwitchMotionWith").Base<BaseAction>();
        type.Field<bt::SharedBool>("isTargetSelf", &SwitchMotionWith::isTargetSelf);
        type.Field<SharedFighter>("target", &SwitchMotionWith::target);
        type.Field("motion", &SwitchMotionWith::motion);
    }

protected:
    [[nodiscard]] CharacterMotion switchedMotion() const override { return motion; }
};

// Success when the tested fighter's pending one-shot motion, or else its view's motion, is
// Idle or Move: the own fighter (plain), or the own fighter or the first member of target.
template <bool With>
class IsMotionIdleOrMoveTask : public BattleTask<BaseConditional, SwitchOnceMotion> {
public:
    bt::SharedBool isTargetSelf{true};
    SharedFighter target;

    bt::TaskStatus OnUpdateInherit() override {
        if (!bound()) return bt::TaskStatus::Failure;
        const int tested = With ? SelfOrSingle(isTargetSelf.Value(), target) : entity;
        return BehaviourHelper::IsMotionIdleOrMove(&pool<SwitchOnceMotion>(), shared().FighterTransformPool, tested)
                   ? bt::TaskStatus::Success
                   : bt::TaskStatus::Failure;
    }

    static void Reflect(engine::TypeBuilder<IsMotionIdleOrMoveTask>& type) {
        type.Name(std::string(kTaskNamespace) + (With ? "IsMotionIdleOrMoveWith" : "IsMotionIdleOrMove"))
            .template Base<BaseConditional>();
        if constexpr (With) {
            type.Field("isTargetSelf", &IsMotionIdleOrMoveTask::isTargetSelf);
            type.Field("target", &IsMotionIdleOrMoveTask::target);
        }
    }
};

using IsMotionIdleOrMove = IsMotionIdleOrMoveTask<false>;
using IsMotionIdleOrMoveWith = IsMotionIdleOrMoveTask<true>;

}  // namespace Project::BattleModule::BehaviourTasks
