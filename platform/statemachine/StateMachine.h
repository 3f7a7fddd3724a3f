#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"
#include "platform/statemachine/Action.h"
#include "platform/statemachine/Recorder.h"
#include "platform/statemachine/StateMachineAsset.h"
#include "platform/statemachine/Variables.h"

namespace fsm {

// A visual state machine on a scene object ("fsm.StateMachine"). It runs the graph of its
// asset with its own variables and its own copies of the actions: enabling starts it in the
// start state, every frame updates the active state's unfinished actions, disabling leaves
// the active state (the next enabling starts over; variables keep their values).
//
// Events: SendEvent takes the active state's transition for the event, else a global one;
// an event with neither is ignored. An event sent from inside an action runs once that
// action's hook returns, and the state's later actions are not entered when it leaves the
// state. When every action of the state has finished the machine sends itself "FINISHED";
// a state without transitions of its own whose actions have all finished ends the machine
// (finished()), which global transitions can still move.
// Fields: fsmName, variables (VariableDefinition list), asset (StateMachineAsset), e.g.
//   {"type": "fsm.StateMachine", "fields": {"fsmName": "HUD",
//     "variables": [{"name": "WorldCamera", "kind": "GameObject", "value": {"ref": "Cameras/World"}}],
//     "asset": {"startState": "Idle", "states": [{"name": "Idle"}]}}}
class StateMachine : public engine::Behaviour {
public:
    static constexpr std::string_view kFinishedEvent = "FINISHED";
    // Transitions one call may make before the machine gives up (a loop in the graph).
    static constexpr int kMaxTransitionsPerCall = 1000;

    [[nodiscard]] const std::string& fsmName() const noexcept { return fsmName_; }
    void SetFsmName(std::string name) { fsmName_ = std::move(name); }
    [[nodiscard]] const std::shared_ptr<StateMachineAsset>& asset() const noexcept { return asset_; }
    // Installs another graph (checked: std::invalid_argument); a running machine leaves its
    // state and starts over in the new graph.
    void SetAsset(std::shared_ptr<StateMachineAsset> asset);
    [[nodiscard]] const std::vector<VariableDefinition>& variableDefinitions() const noexcept { return variableDefinitions_; }

    // The machine's variables, made from their definitions on first use.
    [[nodiscard]] Variables& variables();

    void SendEvent(std::string_view event);
    // Sends the event to every enabled machine on an active object.
    static void BroadcastEvent(std::string_view event);

    [[nodiscard]] bool isRunning() const noexcept { return active_ >= 0; }
    // The active state's name; "" when the machine is not running.
    [[nodiscard]] const std::string& activeStateName() const;
    [[nodiscard]] bool finished() const noexcept { return finished_; }
    // The active state's actions (empty when not running).
    [[nodiscard]] std::vector<Action*> activeActions() const;
    [[nodiscard]] const Recorder& recorder() const noexcept { return recorder_; }
    [[nodiscard]] Recorder& recorder() noexcept { return recorder_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<StateMachine>& b);

private:
    void BuildVariables();
    void BuildActions();
    void Begin();
    void Enter(int state);
    void Exit();
    void Drain();
    [[nodiscard]] const TransitionDefinition* TransitionFor(std::string_view event) const;
    void CheckFinished();
    // False when the hook threw (logged).
    template <class Hook>
    bool RunHook(Action& action, const char* name, Hook&& hook);

    std::string fsmName_;
    std::vector<VariableDefinition> variableDefinitions_;
    std::shared_ptr<StateMachineAsset> asset_;

    bool variablesBuilt_ = false;
    bool actionsBuilt_ = false;
    Variables variables_;
    std::vector<std::vector<std::shared_ptr<Action>>> actions_;  // per state, in asset order
    int active_ = -1;
    std::size_t entered_ = 0;  // actions of the active state that got OnEnter
    bool finishedSent_ = false;
    bool finished_ = false;
    int hookDepth_ = 0;
    bool draining_ = false;
    std::deque<std::string> pending_;
    Recorder recorder_;
};

}  // namespace fsm
