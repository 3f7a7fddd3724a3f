/*
 * Binds a viewport's gestures to one scroll view and one state machine, moving the view before
 * raising the event so that whatever reacts to the event sees the view already updated.
 */
#include "ui/ScrollRectListener.h"

#include "platform/statemachine/Action.h"

namespace Project {

void ScrollRectListener::Register(const fsm::Action& registered, ScrollRectFixed* view, const ICommonActionAdaptor::SendEvents& events) {
    // Keeps the address, not a copy, so the action must outlive any use of this pointer.
    action = &registered;
    // Taken once here; Notify does not ask the action again.
    machine_ = registered.fsm();
    scrollRect = view;
    sendEvents = events;
}

void ScrollRectListener::Notify(Gesture gesture, ui::PointerEventData* data) {
    ScrollRectFixed* view = scrollRect.get();
    if (!view || (!view->horizontal() && !view->vertical())) return;
    if (data) {
        switch (gesture) {
            case Gesture::BeginDrag: view->OnBeginDrag(*data); break;
            case Gesture::Drag: view->OnDrag(*data); break;
            case Gesture::EndDrag: view->OnEndDrag(*data); break;
            case Gesture::Scroll: view->OnScroll(*data); break;
        }
    }
    const auto slot = static_cast<std::size_t>(gesture);
    // The size test allows a short list: with two entries, slot 3 (wheel) still scrolls the view
    // but raises nothing.
    if (fsm::StateMachine* machine = machine_.get(); machine && slot < sendEvents.size() && sendEvents[slot].IsSet())
        machine->SendEvent(sendEvents[slot].name);
}

}  // namespace Project
