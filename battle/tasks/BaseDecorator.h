#pragma once

#include "platform/behavior/ParentTask.h"
#include "platform/core/TypeBuilder.h"

namespace Project::BattleModule::BehaviourTasks {

// Base of the game's decorator tasks: set-up and start forward to the game-owned hooks; the
// parent-task hooks stay the runtime's.
class BaseDecorator : public bt::Decorator {
public:
    void OnAwake() override { OnAwakeInherit(); }
    void OnStart() override { OnStartInherit(); }

    virtual void OnAwakeInherit() {}
    virtual void OnStartInherit() {}

    static void Reflect(engine::TypeBuilder<BaseDecorator>& type) {
        type.Name("Project.BattleModule.BehaviourTasks.BaseDecorator").Base<bt::Decorator>();
    }

protected:
    BaseDecorator() = default;
};

}  // namespace Project::BattleModule::BehaviourTasks
