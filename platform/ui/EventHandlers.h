/*
 * Splits UI input into one small interface per event, so a component takes on just the events it
 * inherits, as Button does with IPointerClickHandler.
 */
#pragma once

namespace ui {

// A forward declaration is enough because the handlers take the event by reference; code that
// reads its members needs the full type.
class PointerEventData;

// What a component implements to receive one kind of UI event.
class IEventSystemHandler {
public:
    // Makes every handler polymorphic, so dynamic_cast can test a component for a given interface
    // and deletion through this base is well defined.
    virtual ~IEventSystemHandler() = default;
};
// Virtual inheritance, here and below, leaves a class with several handlers one shared
// IEventSystemHandler, so converting to it stays unambiguous; going back down needs dynamic_cast,
// since static_cast cannot leave a virtual base.
class IPointerEnterHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
public:
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
// Selection changes arrive with the same PointerEventData type as pointer events.
class ISelectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnSelect(PointerEventData& eventData) = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDeselect(PointerEventData& eventData) = 0;
};

}  // namespace ui
