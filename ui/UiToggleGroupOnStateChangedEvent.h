#pragma once

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/statemachine/Action.h"
#include "platform/statemachine/ActionFields.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Toggle.h"
#include "ui/MorvantToggleGroup.h"


namespace Project {



// Sends `sendEvent` to `eventTarget` whenever a toggle of the target's MorvantToggleGroup is
// switched on, from state entry until the state is left. Every switch, on or off, sets the
// shared event data's bool. The group found on the first entry that finds one is kept.
class UiToggleGroupOnStateChangedEvent : public fsm::Action {
public:
    fsm::OwnerDefault sceneObject;
    fsm::EventTarget eventTarget;
    fsm::EventRef sendEvent;

    [[nodiscard]] MorvantToggleGroup* toggleGroup() const { return toggleGroup_.get(); }

    void OnEnter() override;
    void OnExit() override;
    void Reset() override;
    ~UiToggleGroupOnStateChangedEvent() override;

    static void Reflect(engine::TypeBuilder<UiToggleGroupOnStateChangedEvent>& b);

private:
    void StopListening();

    engine::Ref<MorvantToggleGroup> toggleGroup_;
    std::vector<engine::Subscription> toggleList_;
};

}  // namespace Project
