#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/EventTrigger.h"
#include "ui/ICommonActionAdaptor.h"
#include "ui/ScrollRectFixed.h"
#include "ui/ScrollRectListener.h"

namespace Project {

// The built-in adaptors of CommonAction. Each finishes its action at entry unless said
// otherwise; exits do nothing. An input of the wrong kind, or an object without the
// component an adaptor needs, is skipped (the action still finishes).

// What the adaptors share: no per-frame work and no exit work unless they say so.
class BuiltInAdaptor : public ICommonActionAdaptor {
public:
    void OnUpdate(fsm::Action&, const InputArgs&, const OutputArgs&, const SendEvents&) override {}
    void OnExit(fsm::Action&) override {}
};

// Input 0 a text label's object, input 1 a colour.
class SetColorAction : public BuiltInAdaptor {
public:
    void OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs& out, const SendEvents& events) override;
    static const AdaptorAnnotations& Annotations();
    static void Reflect(engine::TypeBuilder<SetColorAction>& b);
};

// Input 0 a text label's object, input 1 its text (Cast::ToString, "" when null).
class SetTextAction : public BuiltInAdaptor {
public:
    void OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs& out, const SendEvents& events) override;
    static const AdaptorAnnotations& Annotations();
    static void Reflect(engine::TypeBuilder<SetTextAction>& b);
};

// As SetTextAction, every frame; never finishes by itself.
class SetTextActionEveryFrame : public BuiltInAdaptor {
public:
    void OnEnter(fsm::Action&, const InputArgs&, const OutputArgs&, const SendEvents&) override {}
    void OnUpdate(fsm::Action& action, const InputArgs& in, const OutputArgs& out, const SendEvents& events) override;
    static const AdaptorAnnotations& Annotations();
    static void Reflect(engine::TypeBuilder<SetTextActionEveryFrame>& b);
};

// Writes (horizontal, vertical) normalized position of input 0's scroll view into the 2-vector
// of output 0; with input 1 true it stays and copies again every frame, else it finishes.
class GetScrollRectValue : public BuiltInAdaptor {
public:
    void OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs& out, const SendEvents& events) override;
    void OnUpdate(fsm::Action& action, const InputArgs& in, const OutputArgs& out, const SendEvents& events) override;
    static const AdaptorAnnotations& Annotations();
    static void Reflect(engine::TypeBuilder<GetScrollRectValue>& b);
};

// Registers this action with the ScrollRectListener of the viewport of input 0's scroll view
// (one is added when missing): begin drag, drag, end drag and wheel become slots 0 to 3. A
// scroll view without a viewport registers nothing.
class OnScrollRectEvent : public BuiltInAdaptor {
public:
    void OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs& out, const SendEvents& events) override;
    static const AdaptorAnnotations& Annotations();
    static void Reflect(engine::TypeBuilder<OnScrollRectEvent>& b);
};

// Input 0: the object whose rect transform's layout is rebuilt at once.
class RebuildLayout : public BuiltInAdaptor {
public:
    void OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs& out, const SendEvents& events) override;
    static const AdaptorAnnotations& Annotations();
    static void Reflect(engine::TypeBuilder<RebuildLayout>& b);
};

// Input 0: the object whose image takes its picture's native size.
class SetNativeSize : public BuiltInAdaptor {
public:
    void OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs& out, const SendEvents& events) override;
    static const AdaptorAnnotations& Annotations();
    static void Reflect(engine::TypeBuilder<SetNativeSize>& b);
};

// Sends slot 0 when input 0's own active flag is set, else slot 1.
class CheckSceneObjectIsActive : public BuiltInAdaptor {
public:
    void OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs& out, const SendEvents& events) override;
    static const AdaptorAnnotations& Annotations();
    static void Reflect(engine::TypeBuilder<CheckSceneObjectIsActive>& b);
};

// Turns the pointer notifications of an object into events of the registered actions, and
// passes drags and wheel turns on to the scroll view it sits in, so that the list still scrolls.
class PointerListener : public ui::EventTrigger {
public:
    enum class LongPressState : int32_t { None = 0, Pressing = 1, LongPressing = 2 };

    std::vector<engine::Ref<fsm::StateMachine>> machines;  // the machine of each registered action
    std::vector<const fsm::Action*> actions;
    std::vector<ICommonActionAdaptor::SendEvents> sendEvents;
    engine::Ref<ScrollRectFixed> scrollRect;  // on the object or its nearest ancestor with one
    float longPressTime = 0.0f;
    LongPressState longPressState = LongPressState::None;
    double longPressTimeStamp = 0.0;
    bool isDragging = false;

    // Adds the action (once) with its event array.
    void Register(const fsm::Action& action, const ICommonActionAdaptor::SendEvents& events);

    void OnPointerDown(ui::PointerEventData& data) override;
    void OnPointerUp(ui::PointerEventData& data) override;
    void OnBeginDrag(ui::PointerEventData& data) override;
    void OnDrag(ui::PointerEventData& data) override;
    void OnEndDrag(ui::PointerEventData& data) override;
    void OnScroll(ui::PointerEventData& data) override;
    // The long-press check, run every frame by the updaters.
    void CheckLongPress();

    static void Reflect(engine::TypeBuilder<PointerListener>& b) { b.Name("Project.PointerListener").Base<ui::EventTrigger>(); }

private:
    void sendSlot(std::size_t slot);
    // The listener of the scroll view's own object, if any.
    [[nodiscard]] ScrollRectListener* scrollListener() const;
};

// Pointer down, up, long press and release (slots 0 to 3) of input 0 for this action's
// machine; input 1 the long-press time. Registrations stay for as long as the object lives.
class OnPointerEvent : public BuiltInAdaptor {
public:
    // Runs its listener's long-press check every frame.
    class EventLongPressUpdater : public engine::Behaviour {
    public:
        engine::Ref<PointerListener> target;
        void Update() override {
            if (PointerListener* listener = target.get()) listener->CheckLongPress();
        }
        static void Reflect(engine::TypeBuilder<EventLongPressUpdater>& b) {
            b.Name("Project.OnPointerEvent+EventLongPressUpdater");
            b.Field("target", &EventLongPressUpdater::target);
        }
    };

    void OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs& out, const SendEvents& events) override;
    static const AdaptorAnnotations& Annotations();
    static void Reflect(engine::TypeBuilder<OnPointerEvent>& b);

    [[nodiscard]] PointerListener* listener() const { return listener_.get(); }

private:
    engine::Ref<PointerListener> listener_;
};

// Registers the built-in adaptors and their listeners in the built-in type registry.
void RegisterBuiltInAdaptors();

}  // namespace Project
