/*
 * Answers whether a fighter carries a given buff, as a Success or Failure a behaviour tree can
 * branch on. One template looks for the aggregate component of a buff kind, and the aliases
 * instantiate it once per kind with the task's registered name as a template argument. The mark
 * condition is a class of its own because it also compares bits. Both look at a single fighter and
 * read the component pools without changing them; the template's one side effect is the write to
 * storeValue.
 */
#pragma once

#include <string>

#include "battle/core/BuffComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/core/SpecialBuffComponents.h"
#include "battle/tasks/BaseConditional.h"
#include "battle/tasks/BattleTask.h"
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
    // Empty means no name test: the aggregate being on the fighter is then enough.
    bt::SharedString uniqueName;
    // Written for both answers, so a true left by an earlier run is replaced when the buff is
    // gone.
    bt::SharedBool storeValue;

    // The short circuit keeps Holds from touching the target and the pool while the task is
    // unbound; such a task answers false, and that false is still stored.
    bt::TaskStatus OnUpdateInherit() override {
        const bool answer = this->bound() && Holds(target.Value()->Single());
        if (!storeValue.IsNone()) storeValue.SetValue(answer);
        return answer ? bt::TaskStatus::Success : bt::TaskStatus::Failure;
    }

    // The registered name comes from the template argument, so each alias gets its own; a fixed
    // string here would give every instantiation the same one.
    static void Reflect(engine::TypeBuilder<HasBuffTask>& type) {
        type.Name(std::string(kTaskNamespace) + Name).template Base<BaseConditional>();
        type.Field("target", &HasBuffTask::target);
        type.Field("uniqueName", &HasBuffTask::uniqueName);
        type.Field("storeValue", &HasBuffTask::storeValue);
    }

private:
    // Takes the presence of the aggregate component as proof of an active buff: neither its value
    // nor any remaining time is looked at. The tests run from the fighter to the component to the
    // name, because Get is called only after Has has confirmed the entry.
    [[nodiscard]] bool Holds(int fighter) const {
        const auto& buffs = this->template pool<Aggregate>();
        if (!this->IsEntityFighterAndAlive(fighter) || !buffs.Has(fighter)) return false;
        const std::string& name = uniqueName.Value();
        if (name.empty()) return true;
        // The dictionary may be null on a present aggregate, which means no named buff. Such a
        // fighter gives true for an empty name and false for the name "a". The number stored under
        // a name is not read; having the key is enough.
        const StringIntDictionary* names = buffs.Get(fighter).uniqueBuffs;
        return names != nullptr && names->contains(name);
    }
};

// The kinds with a HasBuff<Kind> condition on their aggregate Buff<Kind>.
namespace names {
// These are named arrays because a string literal cannot be a template argument, while an array
// with static storage can. Being inline, each has one address in the whole program, so an alias is
// the same type in every source file that includes this header. A new kind needs an array here and
// an alias below, and the alias pairs the two by hand.
inline constexpr char HasBuffDodgeAttackDamage[] = "HasBuffDodgeAttackDamage";
inline constexpr char HasBuffDodgeSkillDamage[] = "HasBuffDodgeSkillDamage";
inline constexpr char HasBuffDodgeAttackAndSkillDamage[] = "HasBuffDodgeAttackAndSkillDamage";
inline constexpr char HasBuffImmuneAttackDamage[] = "HasBuffImmuneAttackDamage";
inline constexpr char HasBuffImmuneSkillDamage[] = "HasBuffImmuneSkillDamage";
inline constexpr char HasBuffImmuneAttackAndSkillDamage[] = "HasBuffImmuneAttackAndSkillDamage";
inline constexpr char HasBuffIncreaseATK[] = "HasBuffIncreaseATK";
inline constexpr char HasBuffIncreaseDEF[] = "HasBuffIncreaseDEF";
inline constexpr char HasBuffIncreaseHP[] = "HasBuffIncreaseHP";
inline constexpr char HasBuffIncreaseMoveSpeed[] = "HasBuffIncreaseMoveSpeed";
inline constexpr char HasBuffIncreaseAttack[] = "HasBuffIncreaseAttack";
inline constexpr char HasBuffIncreaseAttackSpeed[] = "HasBuffIncreaseAttackSpeed";
inline constexpr char HasBuffIncreaseAttackCritical[] = "HasBuffIncreaseAttackCritical";
inline constexpr char HasBuffIncreaseAttackCriticalDamage[] = "HasBuffIncreaseAttackCriticalDamage";
inline constexpr char HasBuffIncreaseSkill[] = "HasBuffIncreaseSkill";
inline constexpr char HasBuffIncreaseSkillCritical[] = "HasBuffIncreaseSkillCritical";
inline constexpr char HasBuffIncreaseSkillCriticalDamage[] = "HasBuffIncreaseSkillCriticalDamage";
inline constexpr char HasBuffIncreaseReceiveHeal[] = "HasBuffIncreaseReceiveHeal";
inline constexpr char HasBuffIncreaseAttackMitigation[] = "HasBuffIncreaseAttackMitigation";
inline constexpr char HasBuffIncreaseAttackMeleeMitigation[] = "HasBuffIncreaseAttackMeleeMitigation";
inline constexpr char HasBuffIncreaseAttackRangedMitigation[] = "HasBuffIncreaseAttackRangedMitigation";
inline constexpr char HasBuffIncreaseSkillMitigation[] = "HasBuffIncreaseSkillMitigation";
inline constexpr char HasBuffIncreaseSkillMeleeMitigation[] = "HasBuffIncreaseSkillMeleeMitigation";
inline constexpr char HasBuffIncreaseSkillRangedMitigation[] = "HasBuffIncreaseSkillRangedMitigation";
inline constexpr char HasBuffIncreaseMeleeMitigation[] = "HasBuffIncreaseMeleeMitigation";
inline constexpr char HasBuffIncreaseRangedMitigation[] = "HasBuffIncreaseRangedMitigation";
}  // namespace names

using HasBuffDodgeAttackDamage = HasBuffTask<BuffDodgeAttackDamage, names::HasBuffDodgeAttackDamage>;
using HasBuffDodgeSkillDamage = HasBuffTask<BuffDodgeSkillDamage, names::HasBuffDodgeSkillDamage>;
using HasBuffDodgeAttackAndSkillDamage = HasBuffTask<BuffDodgeAttackAndSkillDamage, names::HasBuffDodgeAttackAndSkillDamage>;
using HasBuffImmuneAttackDamage = HasBuffTask<BuffImmuneAttackDamage, names::HasBuffImmuneAttackDamage>;
using HasBuffImmuneSkillDamage = HasBuffTask<BuffImmuneSkillDamage, names::HasBuffImmuneSkillDamage>;
using HasBuffImmuneAttackAndSkillDamage = HasBuffTask<BuffImmuneAttackAndSkillDamage, names::HasBuffImmuneAttackAndSkillDamage>;
using HasBuffIncreaseATK = HasBuffTask<BuffIncreaseATK, names::HasBuffIncreaseATK>;
using HasBuffIncreaseDEF = HasBuffTask<BuffIncreaseDEF, names::HasBuffIncreaseDEF>;
using HasBuffIncreaseHP = HasBuffTask<BuffIncreaseHP, names::HasBuffIncreaseHP>;
using HasBuffIncreaseMoveSpeed = HasBuffTask<BuffIncreaseMoveSpeed, names::HasBuffIncreaseMoveSpeed>;
using HasBuffIncreaseAttack = HasBuffTask<BuffIncreaseAttack, names::HasBuffIncreaseAttack>;
using HasBuffIncreaseAttackSpeed = HasBuffTask<BuffIncreaseAttackSpeed, names::HasBuffIncreaseAttackSpeed>;
using HasBuffIncreaseAttackCritical = HasBuffTask<BuffIncreaseAttackCritical, names::HasBuffIncreaseAttackCritical>;
using HasBuffIncreaseAttackCriticalDamage = HasBuffTask<BuffIncreaseAttackCriticalDamage, names::HasBuffIncreaseAttackCriticalDamage>;
using HasBuffIncreaseSkill = HasBuffTask<BuffIncreaseSkill, names::HasBuffIncreaseSkill>;
using HasBuffIncreaseSkillCritical = HasBuffTask<BuffIncreaseSkillCritical, names::HasBuffIncreaseSkillCritical>;
using HasBuffIncreaseSkillCriticalDamage = HasBuffTask<BuffIncreaseSkillCriticalDamage, names::HasBuffIncreaseSkillCriticalDamage>;
using HasBuffIncreaseReceiveHeal = HasBuffTask<BuffIncreaseReceiveHeal, names::HasBuffIncreaseReceiveHeal>;
using HasBuffIncreaseAttackMitigation = HasBuffTask<BuffIncreaseAttackMitigation, names::HasBuffIncreaseAttackMitigation>;
using HasBuffIncreaseAttackMeleeMitigation = HasBuffTask<BuffIncreaseAttackMeleeMitigation, names::HasBuffIncreaseAttackMeleeMitigation>;
using HasBuffIncreaseAttackRangedMitigation = HasBuffTask<BuffIncreaseAttackRangedMitigation, names::HasBuffIncreaseAttackRangedMitigation>;
using HasBuffIncreaseSkillMitigation = HasBuffTask<BuffIncreaseSkillMitigation, names::HasBuffIncreaseSkillMitigation>;
using HasBuffIncreaseSkillMeleeMitigation = HasBuffTask<BuffIncreaseSkillMeleeMitigation, names::HasBuffIncreaseSkillMeleeMitigation>;
using HasBuffIncreaseSkillRangedMitigation = HasBuffTask<BuffIncreaseSkillRangedMitigation, names::HasBuffIncreaseSkillRangedMitigation>;
using HasBuffIncreaseMeleeMitigation = HasBuffTask<BuffIncreaseMeleeMitigation, names::HasBuffIncreaseMeleeMitigation>;
using HasBuffIncreaseRangedMitigation = HasBuffTask<BuffIncreaseRangedMitigation, names::HasBuffIncreaseRangedMitigation>;

// Whether the first member of target is a live fighter whose mark bits pass the check for
// markValue, and, when checkUniqueName is set, who also carries a mark of that name (whatever
// its bits).
class HasBuffMark : public BattleTask<BaseConditional, BuffMark> {
public:
    // Must be bound before it is read; OnUpdateInherit returns Failure first when the task is not
    // bound.
    SharedFighter target;
    // BuffMarkStatus bits.
    int markValue = 0;
    // Goes to MatchesMarkCheck together with markValue and the fighter's mask, and has no effect
    // on the name test.
    BuffMarkCheckOption checkOption = BuffMarkCheckOption::Any;
    // Narrows the bit check and does not replace it: when the bits pass but the name is missing,
    // the result is Failure.
    bt::SharedString checkUniqueName;

    // There is no storeValue here, unlike in HasBuffTask, so the returned status is the whole
    // result.
    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<HasBuffMark>& type);
};

}  // namespace Project::BattleModule::BehaviourTasks
