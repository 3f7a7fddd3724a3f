#pragma once

#include "platform/core/TypeBuilder.h"

namespace engine {
class GameObject;
}

namespace fsm {

class StateMachine;

// The base of every state action ("fsm.Action"). A state runs its actions in order: OnEnter
// when the state is entered, OnUpdate every frame until the action finishes, OnExit when the
// state is left. An action finishes by calling Finish (also from OnEnter); when every action
// of the state has finished, the machine sends itself the event "FINISHED". Game actions
// derive from it and register with Base<fsm::Action>() so assets can name them; each machine
// runs its own copies, made through their serialized fields.
class Action {
public:
    virtual ~Action() = default;

    virtual void OnEnter() {}
    virtual void OnUpdate() {}
    virtual void OnExit() {}

    void Finish() noexcept { finished_ = true; }
    [[nodiscard]] bool finished() const noexcept { return finished_; }
    // The machine that runs this action, and its object.
    [[nodiscard]] StateMachine* fsm() const noexcept { return fsm_; }
    [[nodiscard]] engine::GameObject* owner() const;

    // Not creatable itself: an asset names a derived action by its "class".
    static void Reflect(engine::TypeBuilder<Action>& b) { b.Name("fsm.Action").NoFactory(); }

private:
    friend class StateMachine;
    StateMachine* fsm_ = nullptr;
    bool finished_ = false;
};

}  // namespace fsm
