#include "battle/tasks/creation/FighterRemovalTasks.h"

namespace Project::BattleModule::BehaviourTasks {

bt::TaskStatus RemoveDeathNoteAction::OnUpdateInherit() {
    const std::vector<int32_t>* notes = targets.Value().get();
    if (!bound() || !notes) return bt::TaskStatus::Success;
    auto& discarded = pool<RemoveDeathNote>();
    for (const int entry : *notes)
        if (ecs().IsAlive(entry) && pool<DeathNote>().Has(entry) && !discarded.Has(entry)) discarded.Add(entry);
    return bt::TaskStatus::Success;
}

void RemoveDeathNoteAction::Reflect(engine::TypeBuilder<RemoveDeathNoteAction>& type) {
    type.Name(std::string(kTaskNamespace) + "RemoveDeathNoteAction").Base<BaseAction>();
    type.Field("targets", &RemoveDeathNoteAction::targets);
}

}  // namespace Project::BattleModule::BehaviourTasks
