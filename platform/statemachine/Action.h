#pragma once

#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace engine {
class GameObject;
}

namespace fsm {

class StateMachine;

// The base of every state action ("fsm.Action"). A state runs its actions in order: OnEnter
// when the state is entered, OnUpdate every frame until the action finishes, OnExit when the
// state is left. An action finishes by calling Finish (also from OnEnter); when every action
// of the state has finished, the machine sends itself the event "FINISHED". An exception out
// of OnEnter fails the entry: it is logged and the action does nothing further in that visit
// of its state (no OnUpdate, no OnExit; it does not finish). Game actions derive from it and
// register with Base<fsm::Action>() so assets can name them by full type name; each machine
// runs its own copies, made through their serialized fields.
class Action {
public:
    virtual ~Action() = default;

    virtual void OnEnter() {}
    virtual void OnUpdate() {}
    virtual void OnExit() {}
    // Back to the editing defaults of the action's settings.
    virtual void Reset() {}

    void Finish() noexcept { finished_ = true; }
    [[nodiscard]] bool finished() const noexcept { return finished_; }
    // Whether the last entry failed (see above).
    [[nodiscard]] bool failed() const noexcept { return failed_; }
    // The machine that runs this action (null once it is destroyed), and its object.
    [[nodiscard]] StateMachine* fsm() const noexcept;
    [[nodiscard]] engine::GameObject* owner() const;
    // The name of the state the action belongs to.
    [[nodiscard]] const std::string& stateName() const;
    // Sends an event to the action's machine, also from a callback after its state was left
    // (the machine's current state then takes it); nothing once the machine is destroyed.
    void SendEvent(std::string_view event) const;

    // Not creatable itself: an asset names a derived action by its "class".
    static void Reflect(engine::TypeBuilder<Action>& b) { b.Name("fsm.Action").NoFactory(); }

private:
    friend class StateMachine;
    engine::Ref<StateMachine> fsm_;
    int state_ = -1;
    bool finished_ = false;
    bool failed_ = false;
};

}  // namespace fsm
