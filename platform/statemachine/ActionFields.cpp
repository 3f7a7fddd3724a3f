/*
 * Resolves the object and event settings of actions when they are used, and registers their fields
 * under the names that assets use. An event target picks the machines, and an owner setting picks
 * the object they are on.
 */
#include "platform/statemachine/ActionFields.h"

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/statemachine/Action.h"
#include "platform/statemachine/StateMachine.h"

namespace fsm {

void EventRef::Reflect(engine::TypeBuilder<EventRef>& b) {
    b.Name("fsm.EventRef");
    b.Field("name", &EventRef::name);
}

engine::GameObject* OwnerDefault::Resolve(const Action& action) const {
    if (useOwner) return action.owner();
    StateMachine* machine = action.fsm();
    // A variable can only be looked up through a machine, so a detached action resolves to null.
    if (!machine) return nullptr;
    return gameObject.GetGameObject(*machine);
}

void OwnerDefault::Reflect(engine::TypeBuilder<OwnerDefault>& b) {
    b.Name("fsm.OwnerDefault");
    b.Field("useOwner", &OwnerDefault::useOwner);
    b.Field("gameObject", &OwnerDefault::gameObject);
}

void EventTarget::Send(const Action& action, std::string_view event) const {
    if (event.empty()) return;
    switch (target) {
        case Target::Self: action.SendEvent(event); return;
        case Target::BroadcastAll: StateMachine::BroadcastEvent(event); return;
        case Target::GameObject:
        case Target::GameObjectFsm: {
            engine::GameObject* object = gameObject.Resolve(action);
            if (!object) return;
            // Machines by reference: an event may destroy or add machines.
            std::vector<engine::Ref<StateMachine>> machines;
            // GameObject takes each machine on the object; GameObjectFsm takes those whose name
            // matches, which can be more than one.
            for (StateMachine* m : object->GetComponents<StateMachine>())
                if (target == Target::GameObject || m->fsmName() == fsmName) machines.emplace_back(m);
            // Sending starts only after the list is complete, and a machine destroyed by an
            // earlier send is skipped.
            for (const auto& m : machines)
                if (m) m->SendEvent(event);
            return;
        }
    }
}

void EventTarget::Reflect(engine::TypeBuilder<EventTarget>& b) {
    b.Name("fsm.EventTarget");
    b.Field("target", &EventTarget::target);
    b.Field("gameObject", &EventTarget::gameObject);
    b.Field("fsmName", &EventTarget::fsmName);
}

}  // namespace fsm
