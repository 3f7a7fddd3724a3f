#pragma once

#include <string>

#include "battle/core/BuffComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/core/SpecialBuffComponents.h"
#include "battle/tasks/BaseConditional.h"
#include "battle/tasks/BattleTask.h"
#include "battle/tasks/buffs/BuffTaskKinds.h"
#include "platform/behavior/SharedVariables.h"

// Conditions on the buffs a fighter carries. They see the buffs as the last ECS phase left
// them: a buff requested in this tick is not there yet.

namespace Project::BattleModule::BehaviourTasks {

// Whether the first member of target is a live fighter with an active buff of the kind whose
// aggregate is given (of the unique name, when one is set). The answer also goes to storeValue
// unless that is none.
template <class Aggregate, const char* Name>
class HasBuffTask : public BattleTask<BaseConditional, Aggregate> {
public:
    SharedFighter target;
    bt::SharedString uniqueName;
    bt::SharedBool storeValue;

    bt::TaskStatus OnUpdateInherit() override {
        const bool answer = this->bound() && Holds(target.Value()->Single());
        if (!storeValue.IsNone()) storeValue.SetValue(answer);
        return answer ? bt::TaskStatus::Success : bt::TaskStatus::Failure;
    }

    static void Reflect(engine::TypeBuilder<HasBuffTask>& type) {
        type.Name(std::string(kTaskNamespace) + Name).template Base<BaseConditional>();
        type.Field("target", &HasBuffTask::target);
        type.Field("uniqueName", &HasBuffTask::uniqueName);
        type.Field("storeValue", &HasBuffTask::storeValue);
    }

private:
    [[nodiscard]] bool Holds(int fighter) const {
        const auto& buffs = this->template pool<Aggregate>();
        if (!this->IsEntityFighterAndAlive(fighter) || !buffs.Has(fighter)) return false;
        const std::string& name = uniqueName.Value();
        if (name.empty()) return true;
        const StringIntDictionary* names = buffs.Get(fighter).uniqueBuffs;
        return names != nullptr && names->contains(name);
    }
};

namespace names {
#define BG_HAS_BUFF_NAME(Kind) inline constexpr char HasBuff##Kind[] = "HasBuff" #Kind;
BG_HAS_BUFF_TASK_KINDS(BG_HAS_BUFF_NAME)
#undef BG_HAS_BUFF_NAME
}  // namespace names

#define BG_HAS_BUFF(Kind) using HasBuff##Kind = HasBuffTask<Buff##Kind, names::HasBuff##Kind>;
BG_HAS_BUFF_TASK_KINDS(BG_HAS_BUFF)
#undef BG_HAS_BUFF

// Whether the first member of target is a live fighter whose mark bits pass the check for
// markValue, and, when checkUniqueName is set, who also carries a mark of that name (whatever
// its bits).
class HasBuffMark : public BattleTask<BaseConditional, BuffMark> {
public:
    SharedFighter target;
    // BuffMarkStatus bits.
    int markValue = 0;
    BuffMarkCheckOption checkOption = BuffMarkCheckOption::Any;
    bt::SharedString checkUniqueName;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<HasBuffMark>& type);
};

}  // namespace Project::BattleModule::BehaviourTasks
