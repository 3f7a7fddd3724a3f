#pragma once

#include "platform/behavior/Task.h"
#include "platform/core/TypeBuilder.h"

namespace Project::BattleModule::BehaviourTasks {

// Base of the game's action tasks: the runtime's hooks forward to the game-owned ones.
class BaseAction : public bt::Action {
public:
    void OnAwake() override { OnAwakeInherit(); }
    void OnStart() override { OnStartInherit(); }
    bt::TaskStatus OnUpdate() override { return OnUpdateInherit(); }
    void OnEnd() override { OnEndInherit(); }

    virtual void OnAwakeInherit() {}
    virtual void OnStartInherit() {}
    virtual bt::TaskStatus OnUpdateInherit() { return bt::Action::OnUpdate(); }
    virtual void OnEndInherit() {}

    static void Reflect(engine::TypeBuilder<BaseAction>& type) {
        type.Name("Project.BattleModule.BehaviourTasks.BaseAction").Base<bt::Action>();
    }

protected:
    BaseAction() = default;
};

}  // namespace Project::BattleModule::BehaviourTasks
