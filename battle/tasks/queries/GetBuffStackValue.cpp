/*
 * Looks up one named value in the fighter's BuffStack component and writes it to storeValue. The
 * dictionary already holds the value per name, so nothing is added up here.
 */
#include "battle/tasks/queries/GetBuffStackValue.h"

#include <string>

namespace Project::BattleModule::BehaviourTasks {

bt::TaskStatus GetBuffStackValue::OnUpdateInherit() {
    // Written before any check, so each early return leaves 0 and not the result of an earlier
    // run.
    storeValue.SetValue(0.0f);
    const int subject = target.Value()->Single();
    const std::string& name = stackName.Value();
    if (!IsEntityFighterAndAlive(subject) || name.empty()) return bt::TaskStatus::Success;
    if (!pool<BuffStack>().Has(subject)) return bt::TaskStatus::Success;
    const StringFloatDictionary* values = pool<BuffStack>().Get(subject).stackValues;
    // A missing dictionary and a missing name both end in a null pointer here, and the 0 stays.
    if (const float* value = values ? values->get(name) : nullptr) storeValue.SetValue(*value);
    return bt::TaskStatus::Success;
}

void GetBuffStackValue::Reflect(engine::TypeBuilder<GetBuffStackValue>& type) {
    type.Name(std::string(kTaskNamespace) + "GetBuffStackValue").Base<BaseAction>();
    type.Field("target", &GetBuffStackValue::target);
    type.Field("stackName", &GetBuffStackValue::stackName);
    type.Field("storeValue", &GetBuffStackValue::storeValue);
}

}  // namespace Project::BattleModule::BehaviourTasks
