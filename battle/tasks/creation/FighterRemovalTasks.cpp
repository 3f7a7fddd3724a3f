/*
 * Marks listed death notes for removal with a tag and deletes nothing itself, so the notes are
 * still there when the task returns.
 */
#include "battle/tasks/creation/FighterRemovalTasks.h"

#include "battle/core/SharedData.h"

namespace Project::BattleModule::BehaviourTasks {

bt::TaskStatus RemoveDeathNoteAction::OnUpdateInherit() {
    const std::vector<int32_t>* notes = targets.Value().get();
    if (!bound() || !notes) return bt::TaskStatus::Success;
    auto& discarded = pool<RemoveDeathNote>();
    const ListedDeathNotes& listed = shared().listedDeathNotes;
    // The test on discarded keeps an id listed twice from being tagged again, and Current leaves
    // out a newer note under a listed id.
    for (const int entry : *notes)
        if (ecs().IsAlive(entry) && pool<DeathNote>().Has(entry) && !discarded.Has(entry) && listed.Current(ecs(), notes, entry))
            discarded.Add(entry);
    return bt::TaskStatus::Success;
}

void RemoveDeathNoteAction::Reflect(engine::TypeBuilder<RemoveDeathNoteAction>& type) {
    type.Name(std::string(kTaskNamespace) + "RemoveDeathNoteAction").Base<BaseAction>();
    type.Field("targets", &RemoveDeathNoteAction::targets);
}

}  // namespace Project::BattleModule::BehaviourTasks
