#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/statemachine/StateMachine.h"
#include "platform/ui/EventTrigger.h"
#include "ui/ICommonActionAdaptor.h"
#include "ui/ScrollRectFixed.h"

namespace Project {

// Receives the drag and wheel notifications of a scroll view's viewport, passes them to the
// scroll view and raises the matching event of the one registered action: slot 0 begin drag,
// 1 drag, 2 end drag, 3 wheel. A scroll view that scrolls on neither axis gets nothing.
class ScrollRectListener : public ui::EventTrigger {
public:
    enum class Gesture : int32_t { BeginDrag = 0, Drag = 1, EndDrag = 2, Scroll = 3 };

    const fsm::Action* action = nullptr;
    engine::Ref<ScrollRectFixed> scrollRect;
    ICommonActionAdaptor::SendEvents sendEvents;

    // Replaces the registration.
    void Register(const fsm::Action& registered, ScrollRectFixed* view, const ICommonActionAdaptor::SendEvents& events);

    void OnBeginDrag(ui::PointerEventData& data) override { Notify(Gesture::BeginDrag, &data); }
    void OnDrag(ui::PointerEventData& data) override { Notify(Gesture::Drag, &data); }
    void OnEndDrag(ui::PointerEventData& data) override { Notify(Gesture::EndDrag, &data); }
    void OnScroll(ui::PointerEventData& data) override { Notify(Gesture::Scroll, &data); }
    // Raises the event of a gesture the scroll view has already been given (by a pointer
    // listener inside it), so that the scroll view never gets one notification twice.
    void Relay(Gesture gesture) { Notify(gesture, nullptr); }

    static void Reflect(engine::TypeBuilder<ScrollRectListener>& b) { b.Name("Project.ScrollRectListener").Base<ui::EventTrigger>(); }

private:
    // Passes the notification on when `data` is given, then raises the gesture's slot.
    void Notify(Gesture gesture, ui::PointerEventData* data);

    engine::Ref<fsm::StateMachine> machine_;
};

}  // namespace Project
