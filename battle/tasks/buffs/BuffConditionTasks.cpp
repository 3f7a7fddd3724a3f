/*
 * Evaluates the mark condition as a chain of tests, each able to end it with Failure: a bound
 * task, a live fighter with a BuffMark, the mark bits, then the optional name.
 */
#include "battle/tasks/buffs/BuffConditionTasks.h"

namespace Project::BattleModule::BehaviourTasks {

bt::TaskStatus HasBuffMark::OnUpdateInherit() {
    if (!bound()) return bt::TaskStatus::Failure;
    const int fighter = target.Value()->Single();
    const auto& marks = pool<BuffMark>();
    // A fighter without the component fails here whatever checkOption says, and Get below relies
    // on this Has test having passed.
    if (!IsEntityFighterAndAlive(fighter) || !marks.Has(fighter)) return bt::TaskStatus::Failure;
    const BuffMark& mark = marks.Get(fighter);
    if (!MatchesMarkCheck(checkOption, markValue, mark.markMask)) return bt::TaskStatus::Failure;
    const std::string& name = checkUniqueName.Value();
    // With no name the bits alone decide; with one, a null uniqueBuffs counts as not carrying it.
    if (name.empty()) return bt::TaskStatus::Success;
    return mark.uniqueBuffs != nullptr && mark.uniqueBuffs->contains(name) ? bt::TaskStatus::Success
                                                                            : bt::TaskStatus::Failure;
}

void HasBuffMark::Reflect(engine::TypeBuilder<HasBuffMark>& type) {
    type.Name(std::string(kTaskNamespace) + "HasBuffMark").Base<BaseConditional>();
    type.Field("target", &HasBuffMark::target);
    type.Field("markValue", &HasBuffMark::markValue);
    type.Field("checkOption", &HasBuffMark::checkOption);
    type.Field("checkUniqueName", &HasBuffMark::checkUniqueName);
}

}  // namespace Project::BattleModule::BehaviourTasks
