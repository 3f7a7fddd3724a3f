/*
 * Gives a component empty implementations of all the handler interfaces it inherits, so a subclass
 * writes only what it needs. ExecuteEvents finds handlers by interface, not by whether a method
 * does anything, so an enabled trigger counts as a handler for each of these events. Events sent
 * up the hierarchy therefore stop at its object and do not reach ancestors.
 */
#pragma once

#include "platform/core/TypeBuilder.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/UIBehaviour.h"

namespace ui {

// Receives every pointer notification of its object ("ui.EventTrigger"); subclasses override
// the ones they want. The defaults do nothing.
class EventTrigger : public UIBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IScrollHandler,
                     public ISelectHandler,
                     public IDeselectHandler {
public:
    void OnPointerEnter(PointerEventData&) override {}
    void OnPointerExit(PointerEventData&) override {}
    void OnPointerDown(PointerEventData&) override {}
    void OnPointerUp(PointerEventData&) override {}
    void OnPointerClick(PointerEventData&) override {}
    void OnInitializePotentialDrag(PointerEventData&) override {}
    void OnBeginDrag(PointerEventData&) override {}
    // Even when empty, this makes the object the drag target of a press on it, ahead of a
    // draggable ancestor.
    void OnDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData&) override {}
    void OnScroll(PointerEventData&) override {}
    void OnSelect(PointerEventData&) override {}
    void OnDeselect(PointerEventData&) override {}

    static void Reflect(engine::TypeBuilder<EventTrigger>& b) { b.Name("ui.EventTrigger"); }
};

}  // namespace ui
