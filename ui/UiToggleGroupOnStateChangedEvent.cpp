/*
 * Turns toggle switches into state-machine events while a state is active. OnEnter finds the group
 * and stores one subscription per toggle in toggleList_; leaving the state or destroying the
 * action clears that list, which stops the callbacks.
 */
#include "ui/UiToggleGroupOnStateChangedEvent.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/statemachine/EventData.h"
#include "platform/ui/Toggle.h"
#include "ui/MorvantToggleGroup.h"

namespace Project {

void UiToggleGroupOnStateChangedEvent::OnEnter() {
    engine::GameObject* target = sceneObject.Resolve(*this);
    MorvantToggleGroup* found = target ? target->GetComponent<MorvantToggleGroup>() : nullptr;
    if (!found) {
        engine::Debug::LogError("Missing SceneObject");
        return;
    }
    // The first group wins: if sceneObject later resolves to another group, the kept one is still
    // used. A lookup that finds nothing has already returned above, even when a group is kept.
    if (!toggleGroup_) toggleGroup_ = found;
    // Entering again without an exit would otherwise leave two subscriptions per toggle and send
    // the event twice.
    StopListening();
    // Only toggles in the group at this moment are subscribed; later additions wait for the next
    // entry.
    for (ui::Toggle* toggle : toggleGroup_->GetToggles()) {
        toggleList_.push_back(toggle->onValueChanged().Subscribe([this](bool isOn) {
            // The bool is stored before the send so that whoever handles the event can already
            // read it.
            fsm::EventData::Shared().BoolData = isOn;
            if (isOn) eventTarget.Send(*this, sendEvent.name);
        }));
    }
}

void UiToggleGroupOnStateChangedEvent::StopListening() {
    toggleList_.clear();
}

void UiToggleGroupOnStateChangedEvent::OnExit() { StopListening(); }

// The callbacks capture this, so none may outlive the action.
UiToggleGroupOnStateChangedEvent::~UiToggleGroupOnStateChangedEvent() { StopListening(); }

void UiToggleGroupOnStateChangedEvent::Reset() {
    sceneObject = {};
    eventTarget = {};
    sendEvent = {};
}

void UiToggleGroupOnStateChangedEvent::Reflect(engine::TypeBuilder<UiToggleGroupOnStateChangedEvent>& b) {
    b.Name("Project.UiToggleGroupOnStateChangedEvent");
    b.Base<fsm::Action>();
    b.Field("sceneObject", &UiToggleGroupOnStateChangedEvent::sceneObject);
    b.Field("eventTarget", &UiToggleGroupOnStateChangedEvent::eventTarget);
    b.Field("sendEvent", &UiToggleGroupOnStateChangedEvent::sendEvent);
}

}  // namespace Project
