/*
 * Edits, copies and counts values held in behaviour tree variables, each task finishing its work
 * in one OnUpdateInherit. Fighter sets are changed inside the target object that a variable holds,
 * while counts and marks go out through SetValue. The fighter variables must hold a target object,
 * since its pointer is used without a test.
 */
#include "battle/tasks/space/FighterVariableTasks.h"

#include <string>

#include "battle/tasks/BattleTask.h"

namespace Project::BattleModule::BehaviourTasks {

bt::TaskStatus ClearSharedFighter::OnUpdateInherit() {
    targetVariable.Value()->Multiple().Clear();
    return bt::TaskStatus::Success;
}

void ClearSharedFighter::Reflect(engine::TypeBuilder<ClearSharedFighter>& type) {
    type.Name(std::string(kTaskNamespace) + "ClearSharedFighter").Base<BaseAction>();
    type.Field("targetVariable", &ClearSharedFighter::targetVariable);
}

bt::TaskStatus SetSharedFighter::OnUpdateInherit() {
    // Bound by reference: the edit lands in the target object itself, so any other holder of that
    // object sees the new members.
    FighterSet& to = targetVariable.Value()->Multiple();
    // Old members go first because AddAll only adds: {1, 2} set from {3} has to end as {3}, not
    // {1, 2, 3}.
    to.Clear();
    to.AddAll(targetValue.Value()->Multiple());
    return bt::TaskStatus::Success;
}

void SetSharedFighter::Reflect(engine::TypeBuilder<SetSharedFighter>& type) {
    type.Name(std::string(kTaskNamespace) + "SetSharedFighter").Base<BaseAction>();
    type.Field("targetValue", &SetSharedFighter::targetValue);
    type.Field("targetVariable", &SetSharedFighter::targetVariable);
}

bt::TaskStatus GetSharedFighterCount::OnUpdateInherit() {
    storeValue.SetValue(static_cast<int>(target.Value()->Multiple().Count()));
    return bt::TaskStatus::Success;
}

void GetSharedFighterCount::Reflect(engine::TypeBuilder<GetSharedFighterCount>& type) {
    type.Name(std::string(kTaskNamespace) + "GetSharedFighterCount").Base<BaseAction>();
    type.Field("target", &GetSharedFighterCount::target);
    type.Field("storeValue", &GetSharedFighterCount::storeValue);
}

bt::TaskStatus GetSharedIntListCount::OnUpdateInherit() {
    const auto& ids = list.Value();
    // A missing list and an empty one both store 0, so a reader of storeValue cannot tell them
    // apart.
    storeValue.SetValue(ids ? static_cast<int>(ids->size()) : 0);
    return bt::TaskStatus::Success;
}

void GetSharedIntListCount::Reflect(engine::TypeBuilder<GetSharedIntListCount>& type) {
    type.Name(std::string(kTaskNamespace) + "GetSharedIntListCount").Base<BaseAction>();
    type.Field("list", &GetSharedIntListCount::list);
    type.Field("storeValue", &GetSharedIntListCount::storeValue);
}

bt::TaskStatus GetBuffMarkValue::OnUpdateInherit() {
    // Copies the bits as one integer without testing them: a markValue of 5 stores 5.
    storeValue.SetValue(markValue);
    return bt::TaskStatus::Success;
}

void GetBuffMarkValue::Reflect(engine::TypeBuilder<GetBuffMarkValue>& type) {
    type.Name(std::string(kTaskNamespace) + "GetBuffMarkValue").Base<BaseAction>();
    type.Field("markValue", &GetBuffMarkValue::markValue);
    type.Field("storeValue", &GetBuffMarkValue::storeValue);
}

}  // namespace Project::BattleModule::BehaviourTasks
