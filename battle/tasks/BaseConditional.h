#pragma once

#include "platform/behavior/Task.h"
#include "platform/core/TypeBuilder.h"

namespace Project::BattleModule::BehaviourTasks {

// Base of the game's conditional tasks: set-up and update forward to the game-owned hooks.
class BaseConditional : public bt::Conditional {
public:
    void OnAwake() override { OnAwakeInherit(); }
    bt::TaskStatus OnUpdate() override { return OnUpdateInherit(); }

    virtual void OnAwakeInherit() {}
    virtual bt::TaskStatus OnUpdateInherit() { return bt::Conditional::OnUpdate(); }

    static void Reflect(engine::TypeBuilder<BaseConditional>& type) {
        type.Name("Project.BattleModule.BehaviourTasks.BaseConditional").Base<bt::Conditional>();
    }

protected:
    BaseConditional() = default;
};

}  // namespace Project::BattleModule::BehaviourTasks
