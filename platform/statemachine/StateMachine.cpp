/*
 * Runs a graph of states in which events are queued and handled one at a time. SendEvent appends
 * to the queue; Drain takes each event, finds its transition, exits the active state and enters
 * the target. Hooks run with draining held off, so a state is never left while one of its actions
 * is still on the stack. Begin, Update and CheckFinished feed the same queue, which makes
 * finishing a state just another event. The action copies are indexed like the asset's states, so
 * the two must change together.
 */
#include "platform/statemachine/StateMachine.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/FieldCopy.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fsm {
namespace {

const std::string kNoState;

std::vector<engine::Ref<StateMachine>>& Enabled() {
    static std::vector<engine::Ref<StateMachine>> machines;
    return machines;
}

// A machine's own copy of an action prototype.
std::shared_ptr<Action> CopyAction(const std::shared_ptr<Action>& prototype) {
    // Copies through the registered type, so the fields of the derived action come along.
    const engine::ObjectRef original = engine::FieldCodec<std::shared_ptr<Action>>::Get(prototype).AsObject();
    const engine::ObjectRef copy = engine::CopyRegisteredObject(original);
    // The Action part may sit at an offset inside the derived object, so the pointer must be
    // converted through the registered bases.
    void* base = engine::codec::Upcast(copy.ptr.get(), copy.type, std::type_index(typeid(Action)));
    if (!base) throw engine::TypeMismatchError("'" + copy.typeName + "' does not reach fsm.Action through registered bases");
    // Shares ownership with the whole copy while pointing at its Action part.
    return std::shared_ptr<Action>(copy.ptr, static_cast<Action*>(base));
}

}  // namespace

void StateMachine::SetAsset(std::shared_ptr<StateMachineAsset> asset) {
    // Validated before anything changes, so an exception here leaves the old graph in place and
    // running.
    if (asset) asset->Validate();
    const bool wasRunning = isRunning();
    // Must come before the swap: the active index and the action copies belong to the old asset.
    if (wasRunning) Exit();
    asset_ = std::move(asset);
    actionsBuilt_ = false;
    if (wasRunning) Begin();
}

Variables& StateMachine::variables() {
    if (!variablesBuilt_) BuildVariables();
    return variables_;
}

void StateMachine::BuildVariables() {
    // Set first, so the build is tried once even if definitions fail. Each definition has its own
    // try, so a bad one doesn't stop the rest.
    variablesBuilt_ = true;
    for (const VariableDefinition& d : variableDefinitions_) {
        try {
            const auto kind = ParseVariableKind(d.kind);
            if (!kind) throw engine::TypeMismatchError("unknown variable kind '" + d.kind + "'");
            const auto element = ParseVariableKind(d.elementKind);
            // An unknown element kind becomes Float without an error, unlike an unknown variable
            // kind.
            Variable& v = variables_.Add(d.name, *kind, d.objectType, element ? *element : VariableKind::Float);
            if (!d.value.IsAbsent()) v.SetValue(d.value);
        } catch (const std::exception& e) {
            engine::Debug::LogError("State machine '" + fsmName_ + "': variable '" + d.name + "': " + e.what());
        }
    }
}

void StateMachine::BuildActions() {
    actionsBuilt_ = true;
    actions_.clear();
    if (!asset_) return;
    for (std::size_t s = 0; s < asset_->states.size(); ++s) {
        // A state without actions still gets an empty list, which keeps the indexes in step with
        // the asset.
        auto& copies = actions_.emplace_back();
        for (const auto& prototype : asset_->states[s].actions) {
            auto copy = CopyAction(prototype);
            copy->fsm_ = engine::Ref<StateMachine>(this);
            copy->state_ = static_cast<int>(s);
            copies.push_back(std::move(copy));
        }
    }
}

const std::string& StateMachine::activeStateName() const {
    return active_ >= 0 && asset_ ? asset_->states[static_cast<std::size_t>(active_)].name : kNoState;
}

std::vector<Action*> StateMachine::activeActions() const {
    std::vector<Action*> out;
    if (active_ < 0) return out;
    for (const auto& a : actions_[static_cast<std::size_t>(active_)]) out.push_back(a.get());
    return out;
}

template <class Hook>
bool StateMachine::RunHook(Action& action, const char* name, Hook&& hook) {
    // While this is above zero, SendEvent only queues. The catch-all below makes sure it is
    // lowered again after an exception.
    ++hookDepth_;
    bool ok = true;
    try {
        hook(action);
    } catch (...) {
        ok = false;
        engine::Debug::LogError("State machine '" + fsmName_ + "' state '" + activeStateName() + "': exception in " + name +
                                ": " + engine::ExceptionMessage(std::current_exception()));
    }
    --hookDepth_;
    return ok;
}

void StateMachine::SendEvent(std::string_view event) {
    recorder_.Add(Recorder::Kind::EventSent, event, activeStateName());
    if (!isRunning()) return;  // a stopped machine ignores events
    pending_.emplace_back(event);
    // Only an outermost call drains; an event sent from a hook waits for the loop already in
    // progress.
    if (hookDepth_ == 0 && !draining_) Drain();
}

void StateMachine::BroadcastEvent(std::string_view event) {
    // Iterates over a copy, since a receiver may enable or disable machines and so change the
    // list. Machines enabled meanwhile miss this event.
    const std::vector<engine::Ref<StateMachine>> machines = Enabled();
    for (const auto& ref : machines)
        if (StateMachine* machine = ref.get(); machine && machine->isActiveAndEnabled()) machine->SendEvent(event);
}

const TransitionDefinition* StateMachine::TransitionFor(std::string_view event) const {
    if (active_ < 0 || !asset_) return nullptr;
    // The state's own transitions take precedence over global ones for the same event.
    if (const auto* t = asset_->states[static_cast<std::size_t>(active_)].FindTransition(event)) return t;
    for (const auto& t : asset_->globalTransitions)
        if (t.event == event) return &t;
    return nullptr;
}

void StateMachine::Drain() {
    draining_ = true;
    int transitions = 0;
    while (!pending_.empty()) {
        const std::string event = std::move(pending_.front());
        pending_.pop_front();
        const TransitionDefinition* t = TransitionFor(event);
        // An event the current state has no transition for is dropped, not kept for a later state.
        if (!t) continue;
        // Ends cycles of states that keep triggering each other. With a limit of 3, the fourth
        // transition is refused before Exit, so the machine stays in the state it entered third.
        if (++transitions > kMaxTransitionsPerCall) {
            engine::Debug::LogError("State machine '" + fsmName_ + "' made more than " +
                                    std::to_string(kMaxTransitionsPerCall) +
                                    " transitions in one call; its remaining events are dropped");
            pending_.clear();
            break;
        }
        const std::string target = t->to;  // the definition outlives Exit, but copy for clarity
        // Events sent by OnExit hooks join the end of the queue and are matched against the new
        // state.
        Exit();
        const auto& states = asset_->states;
        const auto it = std::find_if(states.begin(), states.end(), [&](const StateDefinition& s) { return s.name == target; });
        Enter(static_cast<int>(it - states.begin()));
    }
    draining_ = false;
}

void StateMachine::Begin() {
    if (!variablesBuilt_) BuildVariables();
    if (!actionsBuilt_) BuildActions();
    finished_ = false;
    pending_.clear();
    const StateDefinition* start = asset_ ? asset_->StartState() : nullptr;
    if (!start) return;
    // Held during the entry so that a "FINISHED" sent from CheckFinished waits for the Drain
    // below.
    draining_ = true;
    Enter(static_cast<int>(start - asset_->states.data()));
    draining_ = false;
    Drain();
}

void StateMachine::Enter(int state) {
    active_ = state;
    entered_ = 0;
    finishedSent_ = false;
    finished_ = false;
    recorder_.Add(Recorder::Kind::StateEntered, activeStateName(), activeStateName());
    for (const auto& action : actions_[static_cast<std::size_t>(state)]) {
        action->finished_ = false;
        action->failed_ = !RunHook(*action, "OnEnter", [](Action& a) { a.OnEnter(); });
        // Counts started actions, failed ones included. If the second of three sends a leaving
        // event, this is 2, and the third gets neither OnUpdate nor OnExit.
        ++entered_;
        // An event that leaves the state stops its later actions from starting.
        if (!pending_.empty() && TransitionFor(pending_.front())) return;
    }
    CheckFinished();
}

void StateMachine::Exit() {
    if (active_ < 0) return;
    recorder_.Add(Recorder::Kind::StateExited, activeStateName(), activeStateName());
    auto& actions = actions_[static_cast<std::size_t>(active_)];
    // The state stays active until the hooks are done, so stateName() and log messages still name
    // the state being left.
    for (std::size_t i = 0; i < entered_ && i < actions.size(); ++i)
        if (!actions[i]->failed_) RunHook(*actions[i], "OnExit", [](Action& a) { a.OnExit(); });
    active_ = -1;
    entered_ = 0;
}

void StateMachine::CheckFinished() {
    if (active_ < 0 || finishedSent_) return;
    const auto& actions = actions_[static_cast<std::size_t>(active_)];
    // Also true for a state without actions, which therefore finishes as soon as it is entered.
    if (!std::all_of(actions.begin(), actions.end(), [](const auto& a) { return a->finished(); })) return;
    finishedSent_ = true;
    // A state with no transitions of its own ends the run, though a global transition can still
    // move the machine on and clear the flag.
    if (asset_->states[static_cast<std::size_t>(active_)].transitions.empty()) {
        finished_ = true;
        recorder_.Add(Recorder::Kind::Finished, activeStateName(), activeStateName());
    }
    SendEvent(kFinishedEvent);
}

void StateMachine::Awake() {
    if (!variablesBuilt_) BuildVariables();
    if (!actionsBuilt_) BuildActions();
}

void StateMachine::OnEnable() {
    auto& enabled = Enabled();
    std::erase_if(enabled, [](const engine::Ref<StateMachine>& m) { return !m; });
    // Listed once, so a broadcast reaches the machine once.
    if (std::find(enabled.begin(), enabled.end(), engine::Ref<StateMachine>(this)) == enabled.end()) enabled.emplace_back(this);
    // OnDisable has left the state, so enabling again begins at the start state, with the
    // variables and action copies kept as they were.
    if (!isRunning()) Begin();
}

void StateMachine::Update() {
    if (active_ < 0) return;
    const int state = active_;
    auto& actions = actions_[static_cast<std::size_t>(state)];
    draining_ = true;
    // If OnDisable runs inside a hook, Exit sets the entered count to 0, which ends this loop.
    for (std::size_t i = 0; i < entered_ && i < actions.size(); ++i) {
        if (actions[i]->finished() || actions[i]->failed_) continue;
        RunHook(*actions[i], "OnUpdate", [](Action& a) { a.OnUpdate(); });
        if (!pending_.empty() && TransitionFor(pending_.front())) break;
    }
    // Skipped when a hook has left the state, as its actions no longer matter.
    if (active_ == state) CheckFinished();
    draining_ = false;
    Drain();
}

void StateMachine::OnDisable() {
    std::erase(Enabled(), engine::Ref<StateMachine>(this));
    Exit();
    // Drops what the OnExit hooks have just queued.
    pending_.clear();
}

void StateMachine::Reflect(engine::TypeBuilder<StateMachine>& b) {
    b.Name("fsm.StateMachine");
    b.Field("fsmName", &StateMachine::fsmName_);
    b.Field("variables", &StateMachine::variableDefinitions_);
    // Checked when set, so that a template with a broken graph names it.
    b.Property("asset", engine::FieldCodec<std::shared_ptr<StateMachineAsset>>::TypeOf(),
               [](const StateMachine& m) { return engine::FieldCodec<std::shared_ptr<StateMachineAsset>>::Get(m.asset_); },
               [](StateMachine& m, const engine::Value& v) {
                   // Decoded into a local first, so a value that fails to decode leaves the
                   // machine's asset alone.
                   std::shared_ptr<StateMachineAsset> asset;
                   engine::FieldCodec<std::shared_ptr<StateMachineAsset>>::Set(asset, v);
                   try {
                       m.SetAsset(std::move(asset));
                   } catch (const std::invalid_argument& e) {
                       throw engine::TypeMismatchError(e.what());
                   }
               });
}

}  // namespace fsm
