#pragma once

#include "battle/core/BattleTags.h"
#include "battle/core/DeathNoteComponents.h"
#include "battle/core/RequestComponents.h"
#include "battle/core/SharedFighter.h"
#include "battle/tasks/BaseAction.h"
#include "battle/tasks/BattleTask.h"

namespace Project::BattleModule::BehaviourTasks {

// Acts on every live fighter of its target set, in set order, through one component the
// systems of the same tick consume; the set is not changed. Success always.
template <class Row>
class FighterSetTask : public BattleTask<BaseAction, typename Row::Component> {
public:
    SharedFighter targets;

    bt::TaskStatus OnUpdateInherit() override {
        if (!this->bound()) return bt::TaskStatus::Success;
        auto& components = this->template pool<typename Row::Component>();
        this->ForLiveTargets(targets, [&](int member) { Row::Act(this->ecs(), components, member); });
        return bt::TaskStatus::Success;
    }
    static void Reflect(engine::TypeBuilder<FighterSetTask>& type) {
        type.Name(std::string(kTaskNamespace) + Row::kName).template Base<BaseAction>();
        type.Field(Row::kField, &FighterSetTask::targets);
    }
};

// Removes the fighters at once: one RemoveFighter request each, also when one is pending.
struct RemoveFighterRow {
    using Component = BattleModule::RemoveFighter;
    static constexpr const char* kName = "RemoveFighter";
    static constexpr const char* kField = "target";
    static void Act(ecs::World& world, ecs::Pool<Component>& requests, int fighter) {
        Component& request = requests.Add(world.NewEntity());
        request.entity = fighter;
        request.delayTime = 0.0f;
        request.playDeathMotion = false;
    }
};

// Tags each fighter once with a component of the row.
template <class Tag>
struct TagFighterRow {
    using Component = Tag;
    static constexpr const char* kField = "targets";
    static void Act(ecs::World&, ecs::Pool<Component>& tags, int fighter) {
        if (!tags.Has(fighter)) tags.Add(fighter);
    }
};

// Their death leaves no DeathNote and consumes no kill ticket.
struct MarkNoDeathNoteRow : TagFighterRow<TagNoDeathNote> {
    static constexpr const char* kName = "MarkNoDeathNote";
};
// A fighter that still carries its kill ticket is reported killed in this tick.
struct ConsumeTicketKillCountRow : TagFighterRow<ConsumeTicketKillCount> {
    static constexpr const char* kName = "ConsumeTicketKillCountAction";
};

// The task, not the request component of the same name.
using RemoveFighter = FighterSetTask<RemoveFighterRow>;
using MarkNoDeathNote = FighterSetTask<MarkNoDeathNoteRow>;
using ConsumeTicketKillCountAction = FighterSetTask<ConsumeTicketKillCountRow>;

// Tags each live death note of the list with RemoveDeathNote, once; other entries are
// skipped and the list is not changed. Success always.
class RemoveDeathNoteAction : public BattleTask<BaseAction, DeathNote, RemoveDeathNote> {
public:
    SharedIntList targets;

    bt::TaskStatus OnUpdateInherit() override;
    static void Reflect(engine::TypeBuilder<RemoveDeathNoteAction>& type);
};

}  // namespace Project::BattleModule::BehaviourTasks
