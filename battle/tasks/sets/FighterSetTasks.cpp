/*
 * Carries out small one-update tasks that compare, combine, extend and convert values held in tree
 * variables. Each update reads its inputs afresh and writes its result back to a variable, so
 * tasks can be chained through the variables they share. The Reflect functions register each type
 * under kTaskNamespace and bind its public fields to the names by which they are known.
 */
#include "battle/tasks/sets/FighterSetTasks.h"

#include <string>

#include "battle/tasks/BattleTask.h"
#include "platform/core/FloatToInt.h"

namespace Project::BattleModule::BehaviourTasks {

bt::TaskStatus FighterComparison::OnUpdateInherit() {
    const bool equal = target1.Value()->Single() == target2.Value()->Single();
    // Between two bools, != acts as an exclusive or: ids 5 and 5 succeed with notEqual false and
    // fail with it true, while 5 and 7 do the opposite.
    return equal != notEqual.Value() ? bt::TaskStatus::Success : bt::TaskStatus::Failure;
}

void FighterComparison::Reflect(engine::TypeBuilder<FighterComparison>& type) {
    type.Name(std::string(kTaskNamespace) + "FighterComparison").Base<BaseConditional>();
    type.Field("target1", &FighterComparison::target1);
    type.Field("target2", &FighterComparison::target2);
    type.Field("notEqual", &FighterComparison::notEqual);
}

bt::TaskStatus FighterFilter::OnUpdateInherit() {
    temp.Clear();
    const FighterSet& a = targetA.Value()->Multiple();
    const FighterSet& b = targetB.Value()->Multiple();
    // With A = {1, 2} and B = {2, 3}, Union gives {1, 2, 3}, Intersection {2}, ComplementA {3},
    // ComplementB {1} and ComplementIntersection {1, 3}.
    switch (setOption) {
        case SetOption::Union:
            temp.AddAll(a);
            temp.AddAll(b);
            break;
        case SetOption::Intersection:
            temp.AddAll(a);
            temp.RemoveWhere([&](int id) { return !b.Contains(id); });
            break;
        case SetOption::ComplementA:
            temp.AddAll(b);
            temp.RemoveAll(a.ToVector());
            break;
        case SetOption::ComplementB:
            temp.AddAll(a);
            temp.RemoveAll(b.ToVector());
            break;
        case SetOption::ComplementIntersection:
            a.ForEach([&](int id) {
                if (!b.Contains(id)) temp.Add(id);
            });
            b.ForEach([&](int id) {
                if (!a.Contains(id)) temp.Add(id);
            });
            break;
        // An option outside the enum leaves temp empty, so storeResult ends up empty and the task
        // still succeeds.
        default: break;
    }
    FighterSet& result = storeResult.Value()->Multiple();
    // From here on a and b must not be read: if storeResult shares its set with one of them, this
    // empties that input too.
    result.Clear();
    result.AddAll(temp);
    return bt::TaskStatus::Success;
}

// The scratch set temp is not registered, since it carries nothing from one update to the next.
void FighterFilter::Reflect(engine::TypeBuilder<FighterFilter>& type) {
    type.Name(std::string(kTaskNamespace) + "FighterFilter").Base<BaseAction>();
    type.Field("targetA", &FighterFilter::targetA);
    type.Field("targetB", &FighterFilter::targetB);
    type.Field("setOption", &FighterFilter::setOption);
    type.Field("storeResult", &FighterFilter::storeResult);
}

bt::TaskStatus FighterOperator::OnUpdateInherit() {
    // A reference, not a copy: the members appended below stay in the variable after the task has
    // ended.
    FighterSet& members = target.Value()->Multiple();
    if (!appendedTarget.IsNone()) members.AddAll(appendedTarget.Value()->Multiple());
    // Counted after the append, so the number includes the members just added.
    if (!storeCount.IsNone()) storeCount.SetValue(static_cast<int>(members.Count()));
    return bt::TaskStatus::Success;
}

void FighterOperator::Reflect(engine::TypeBuilder<FighterOperator>& type) {
    type.Name(std::string(kTaskNamespace) + "FighterOperator").Base<BaseAction>();
    type.Field("target", &FighterOperator::target);
    type.Field("appendedTarget", &FighterOperator::appendedTarget);
    type.Field("storeCount", &FighterOperator::storeCount);
}

bt::TaskStatus ConvertFloatToInt::OnUpdateInherit() {
    // A plain cast of NaN or of a float beyond the int range is undefined in C++, hence the
    // helper. 2.9 gives 2 and -2.9 gives -2.
    if (!storeIntVariable.IsNone()) storeIntVariable.SetValue(engine::TruncateToInt<int32_t>(floatVariable.Value()));
    return bt::TaskStatus::Success;
}

void ConvertFloatToInt::Reflect(engine::TypeBuilder<ConvertFloatToInt>& type) {
    type.Name(std::string(kTaskNamespace) + "ConvertFloatToInt").Base<BaseAction>();
    type.Field("floatVariable", &ConvertFloatToInt::floatVariable);
    type.Field("storeIntVariable", &ConvertFloatToInt::storeIntVariable);
}

bt::TaskStatus ConvertIntToFloat::OnUpdateInherit() {
    // A float holds whole numbers exactly only up to 16777216; beyond that the value may be
    // rounded, so 16777217 is stored as 16777216.
    if (!storeFloatVariable.IsNone()) storeFloatVariable.SetValue(static_cast<float>(intVariable.Value()));
    return bt::TaskStatus::Success;
}

void ConvertIntToFloat::Reflect(engine::TypeBuilder<ConvertIntToFloat>& type) {
    type.Name(std::string(kTaskNamespace) + "ConvertIntToFloat").Base<BaseAction>();
    type.Field("intVariable", &ConvertIntToFloat::intVariable);
    type.Field("storeFloatVariable", &ConvertIntToFloat::storeFloatVariable);
}

}  // namespace Project::BattleModule::BehaviourTasks
