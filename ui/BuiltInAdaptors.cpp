/*
 * Implements the built-in actions that a state machine runs on UI objects, and the listener that
 * turns pointer input into state machine events. Adaptors read their inputs by position through
 * InputAt, ObjectInput and ComponentInput, and the positions must agree with the slot order in
 * their annotations. The one-shot adaptors work and finish within OnEnter, while the event
 * adaptors leave a registration on a listener component that raises events after the action has
 * ended. For a long press, OnPointerDown starts the timing, an updater component polls
 * CheckLongPress each frame, and a drag or release ends it.
 */
#include "ui/BuiltInAdaptors.h"

#include <algorithm>

#include "foundation/Cast.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/statemachine/Action.h"
#include "platform/statemachine/StateMachine.h"
#include "platform/statemachine/Variable.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace Project {
namespace {

using Slot = AdaptorSlot;
using Direction = AdaptorSlot::Direction;

// Gives null both when there is no input list at all and when the list is too short, so callers
// need one check. The result points into the list itself and must not be kept beyond the call.
const engine::Value* InputAt(const ICommonActionAdaptor::InputArgs& in, std::size_t index) {
    return in && index < in->size() ? &(*in)[index] : nullptr;
}

// Accepts either a game object or any component, which stands for the object it sits on. A missing
// input leaves object null, both casts then fail, and the result is null, the same as for a value
// of another kind.
engine::GameObject* ObjectInput(const ICommonActionAdaptor::InputArgs& in, std::size_t index) {
    const engine::Value* value = InputAt(in, index);
    engine::Object* object = value ? engine::ObjectFromValue(*value) : nullptr;
    if (auto* go = dynamic_cast<engine::GameObject*>(object)) return go;
    if (auto* component = dynamic_cast<engine::Component*>(object)) return component->gameObject();
    return nullptr;
}

// Goes through the owning object, so input may name any component beside the wanted one. For
// example, passing the RectTransform of a label's object still finds the label.
template <class T>
T* ComponentInput(const ICommonActionAdaptor::InputArgs& in, std::size_t index) {
    engine::GameObject* go = ObjectInput(in, index);
    return go ? go->GetComponent<T>() : nullptr;
}

// The scroll view on the object or on its nearest ancestor that has one.
ScrollRectFixed* ScrollViewAround(const engine::GameObject& go) {
    for (engine::Transform* t = go.transform(); t; t = t->parent())
        if (auto* view = t->gameObject()->GetComponent<ScrollRectFixed>()) return view;
    return nullptr;
}

// An event array that is too short or a slot left unset sends nothing, so events are optional for
// whoever fills in the action.
void SendSlot(fsm::Action& action, const ICommonActionAdaptor::SendEvents& events, std::size_t slot) {
    if (slot < events.size() && events[slot].IsSet()) action.SendEvent(events[slot].name);
}

void SetText(const ICommonActionAdaptor::InputArgs& in) {
    ui::TextLabel* label = ComponentInput<ui::TextLabel>(in, 0);
    const engine::Value* text = InputAt(in, 1);
    // A missing text input is passed on as an empty Value, so the label is still written instead
    // of keeping its old text.
    if (label) label->SetText(Morvant::Utility::Cast::ToString(text ? *text : engine::Value(), ""));
}

// Shared by the three label adaptors, which all read the label's object at index 0 and the value
// at index 1. Changing the slot order here means changing those indices too.
AdaptorAnnotations TextLabelAnnotations(std::string_view comment, std::string_view valueType, std::string_view valueComment) {
    return {"專案/TextLabel", comment, {Slot{Direction::Input, "GameObject", {}, "TextLabelGUI物件"}, Slot{Direction::Input, valueType, {}, valueComment}}};
}

}  // namespace

void SetColorAction::OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs&, const SendEvents&) {
    ui::TextLabel* label = ComponentInput<ui::TextLabel>(in, 0);
    const engine::Value* colour = InputAt(in, 1);
    // The colour must be a list of exactly four numbers, handed to the label in list order. A list
    // of three changes nothing, while a bad element within a list of four falls back to 0, the
    // fourth included.
    if (label && colour && colour->IsList() && colour->AsList()->size() == 4) {
        const auto& c = *colour->AsList();
        label->SetColor({Morvant::Utility::Cast::ToFloat(c[0], 0.0f), Morvant::Utility::Cast::ToFloat(c[1], 0.0f),
                         Morvant::Utility::Cast::ToFloat(c[2], 0.0f), Morvant::Utility::Cast::ToFloat(c[3], 0.0f)});
    }
    action.Finish();
}

void SetTextAction::OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs&, const SendEvents&) {
    SetText(in);
    action.Finish();
}

// Reads the inputs again on each call; CommonAction refreshes their values before every update, so
// a changed variable reaches the label in the same call.
void SetTextActionEveryFrame::OnUpdate(fsm::Action&, const InputArgs& in, const OutputArgs&, const SendEvents&) { SetText(in); }

// Scroll views.

namespace {

// Used at entry and on each update. The target may be null or of another kind, and is written only
// when it is a Vector2 variable.
void CopyScrollPosition(const ICommonActionAdaptor::InputArgs& in, const ICommonActionAdaptor::OutputArgs& out) {
    ScrollRectFixed* view = ComponentInput<ScrollRectFixed>(in, 0);
    fsm::Variable* target = out.empty() ? nullptr : out[0];
    if (view && target && target->kind() == fsm::VariableKind::Vector2)
        target->SetVector2({view->horizontalNormalizedPosition(), view->verticalNormalizedPosition()});
}

}  // namespace

void GetScrollRectValue::OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs& out, const SendEvents&) {
    // Copies before deciding whether to stay, so the output is filled even when the action
    // finishes at once.
    CopyScrollPosition(in, out);
    // The flag is read at entry only: turning it off later does not stop the copying, which then
    // lasts until the state is left.
    const engine::Value* everyFrame = InputAt(in, 1);
    if (!everyFrame || !Morvant::Utility::Cast::ToBool(*everyFrame, false)) action.Finish();
}

void GetScrollRectValue::OnUpdate(fsm::Action&, const InputArgs& in, const OutputArgs& out, const SendEvents&) { CopyScrollPosition(in, out); }

void OnScrollRectEvent::OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs&, const SendEvents& events) {
    ScrollRectFixed* view = ComponentInput<ScrollRectFixed>(in, 0);
    if (ui::RectTransform* viewport = view ? view->viewport() : nullptr) {
        // The listener sits on the viewport's object, not on the scroll view's own. An existing
        // one is reused, so several actions can share it.
        engine::GameObject* go = viewport->gameObject();
        ScrollRectListener* listener = go->GetComponent<ScrollRectListener>();
        if (!listener) listener = go->AddComponent<ScrollRectListener>();
        listener->Register(action, view, events);
    }
    // Finishing does not undo the registration, which is what raises this action's events later.
    action.Finish();
}

void RebuildLayout::OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs&, const SendEvents&) {
    if (auto* rect = ComponentInput<ui::RectTransform>(in, 0)) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    action.Finish();
}

void SetNativeSize::OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs&, const SendEvents&) {
    if (auto* image = ComponentInput<ui::Image>(in, 0)) image->SetNativeSize();
    action.Finish();
}

void CheckSceneObjectIsActive::OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs&, const SendEvents& events) {
    engine::GameObject* go = ObjectInput(in, 0);
    // The object's own flag counts, so one that is switched on below an inactive parent still
    // sends slot 0. A missing object counts as inactive and sends slot 1.
    SendSlot(action, events, go && go->activeSelf() ? 0 : 1);
    action.Finish();
}

// Pointer events.

void PointerListener::Register(const fsm::Action& action, const ICommonActionAdaptor::SendEvents& events) {
    // Entering a state again runs OnEnter again with the same action. Without this check each
    // gesture would send its events once per entry. The pointer serves only for this comparison,
    // and the event array of the first registration stays in use.
    if (std::find(actions.begin(), actions.end(), &action) != actions.end()) return;
    // The three lists grow together, because sendSlot and OnPointerUp use one index for the
    // machine and its events.
    actions.push_back(&action);
    machines.emplace_back(action.fsm());
    sendEvents.push_back(events);
}

// Sends through the stored machines because the registering actions have normally finished by the
// time a gesture arrives. Entries whose machine reference is empty are passed over but keep their
// place, so the indices still match.
void PointerListener::sendSlot(std::size_t slot) {
    for (std::size_t i = 0; i < machines.size(); ++i)
        if (fsm::StateMachine* machine = machines[i].get(); machine && slot < sendEvents[i].size() && sendEvents[i][slot].IsSet())
            machine->SendEvent(sendEvents[i][slot].name);
}

void PointerListener::OnPointerDown(ui::PointerEventData&) {
    sendSlot(0);
    // Starts the long-press timing. CheckLongPress compares this time stamp with the same
    // real-time clock.
    longPressState = LongPressState::Pressing;
    longPressTimeStamp = engine::Time::realtimeSinceStartup();
}

void PointerListener::OnPointerUp(ui::PointerEventData&) {
    // Cleared before any event goes out, so a press released early cannot turn into a long press
    // afterwards.
    longPressState = LongPressState::None;
    for (std::size_t i = 0; i < machines.size(); ++i) {
        fsm::StateMachine* machine = machines[i].get();
        if (!machine) continue;
        const auto& events = sendEvents[i];
        if (events.size() > 1 && events[1].IsSet()) machine->SendEvent(events[1].name);
        // Slot 1 goes out on every release, slot 3 only when no drag is under way: a tap sends
        // both, the release that ends a scroll only slot 1. This relies on the release arriving
        // before OnEndDrag, which clears isDragging. A long press without movement still sends
        // slot 3 on release.
        if (!isDragging && events.size() > 3 && events[3].IsSet()) machine->SendEvent(events[3].name);
    }
}

// Looked up on each call and not cached, so a listener added to the scroll view's object later is
// found, as is the one of a newly assigned scrollRect.
ScrollRectListener* PointerListener::scrollListener() const {
    ScrollRectFixed* view = scrollRect.get();
    return view ? view->gameObject()->GetComponent<ScrollRectListener>() : nullptr;
}

// The scroll view gets each notification once: the scroll view's listener only raises its event.
void PointerListener::OnBeginDrag(ui::PointerEventData& data) {
    // Set even without a scroll view, so that a drag suppresses the slot 3 release event in either
    // case.
    isDragging = true;
    if (ScrollRectFixed* view = scrollRect.get()) view->OnBeginDrag(data);
    if (ScrollRectListener* listener = scrollListener()) listener->Relay(ScrollRectListener::Gesture::BeginDrag);
}

void PointerListener::OnDrag(ui::PointerEventData& data) {
    // Movement cancels the long press. Holding still afterwards does not start it again; only the
    // next OnPointerDown does.
    longPressState = LongPressState::None;
    if (ScrollRectFixed* view = scrollRect.get()) {
        view->OnDrag(data);
        sendSlot(1);
    }
    if (ScrollRectListener* listener = scrollListener()) listener->Relay(ScrollRectListener::Gesture::Drag);
}

void PointerListener::OnEndDrag(ui::PointerEventData& data) {
    isDragging = false;
    if (ScrollRectFixed* view = scrollRect.get()) view->OnEndDrag(data);
    if (ScrollRectListener* listener = scrollListener()) listener->Relay(ScrollRectListener::Gesture::EndDrag);
}

// Wheel turns are only passed on; they leave the drag flag and the long-press state as they are.
void PointerListener::OnScroll(ui::PointerEventData& data) {
    if (ScrollRectFixed* view = scrollRect.get()) view->OnScroll(data);
    if (ScrollRectListener* listener = scrollListener()) listener->Relay(ScrollRectListener::Gesture::Scroll);
}

void PointerListener::CheckLongPress() {
    if (longPressState != LongPressState::Pressing) return;
    // With longPressTime 0.5 and a press at 10.0, a check at 10.3 has 0.3 elapsed and waits, and
    // one at 10.6 has 0.6 and sends the event.
    if (longPressTime <= engine::Time::realtimeSinceStartup() - longPressTimeStamp) {
        // Leaving Pressing before the event is sent makes it fire once per press, because later
        // checks return at the first line.
        longPressState = LongPressState::LongPressing;
        sendSlot(2);
    }
}

void OnPointerEvent::OnEnter(fsm::Action& action, const InputArgs& in, const OutputArgs&, const SendEvents& events) {
    engine::GameObject* target = ObjectInput(in, 0);
    if (!target) return;
    PointerListener* listener = target->GetComponent<PointerListener>();
    if (!listener) listener = target->AddComponent<PointerListener>();
    listener_ = listener;
    // Looked up again at each entry, so an object moved under another scroll view is picked up the
    // next time the action runs.
    listener->scrollRect = ScrollViewAround(*target);
    listener->Register(action, events);
    const engine::Value* time = InputAt(in, 1);
    // The time belongs to the listener and not to the registration, so the action entered last
    // sets it for all actions on this object. A missing input gives 0.
    listener->longPressTime = in && in->size() >= 2 && time ? Morvant::Utility::Cast::ToFloat(*time, 0.0f) : 0.0f;
    // With a time of 0 no updater is added. It would otherwise report a long press at the first
    // check after a press, since any elapsed time is at least 0.
    if (listener->longPressTime > 0.0f) target->AddComponent<EventLongPressUpdater>()->target = listener;
    action.Finish();
}

// Annotations.

const AdaptorAnnotations& SetColorAction::Annotations() {
    static const AdaptorAnnotations a = TextLabelAnnotations("TextLabel 設定顏色", "Color", "顏色");
    return a;
}
const AdaptorAnnotations& SetTextAction::Annotations() {
    static const AdaptorAnnotations a = TextLabelAnnotations("TextLabel 設定文字", "String", "文字");
    return a;
}
const AdaptorAnnotations& SetTextActionEveryFrame::Annotations() {
    static const AdaptorAnnotations a = TextLabelAnnotations("TextLabel 設定文字 Every Frame", "String", "文字");
    return a;
}
const AdaptorAnnotations& GetScrollRectValue::Annotations() {
    // Inputs and outputs are counted separately: the first two slots are in[0] and in[1], the
    // third is out[0].
    static const AdaptorAnnotations a{"專案/UI", "取得ScrollRect數值",
                                      {Slot{Direction::Input, "GameObject", {}, "ScrollRect物件"}, Slot{Direction::Input, "Bool", {}, "是否每偵更新"},
                                       Slot{Direction::Output, "Vector2", {}, "數值"}}};
    return a;
}
const AdaptorAnnotations& OnScrollRectEvent::Annotations() {
    // The four event slots, in this order, are the indices 0 to 3 under which the listener sends.
    static const AdaptorAnnotations a{"專案/UI", "傾聽ScrollRect事件",
                                      {Slot{Direction::Input, "GameObject", {}, "ScrollRect物件"}, Slot{Direction::SendEvent, {}, {}, "抓取開始事件"},
                                       Slot{Direction::SendEvent, {}, {}, "抓取事件"}, Slot{Direction::SendEvent, {}, {}, "抓取結束事件"},
                                       Slot{Direction::SendEvent, {}, {}, "滑動事件"}}};
    return a;
}
const AdaptorAnnotations& RebuildLayout::Annotations() {
    static const AdaptorAnnotations a{"專案/UI", "立即重新計算物件的 Layout", {Slot{Direction::Input, "GameObject", {}, "重新繪製Layout 物件"}}};
    return a;
}
const AdaptorAnnotations& SetNativeSize::Annotations() {
    static const AdaptorAnnotations a{"專案/UI", "Image 設定為圖片原始尺寸", {Slot{Direction::Input, "GameObject", {}, "Image 物件"}}};
    return a;
}
const AdaptorAnnotations& CheckSceneObjectIsActive::Annotations() {
    // The order of the two events matters: OnEnter sends index 0 for active and 1 for inactive.
    static const AdaptorAnnotations a{"專案/SceneObject", "檢查物件啟動狀態",
                                      {Slot{Direction::Input, "GameObject", {}, "目標物件"}, Slot{Direction::SendEvent, {}, {}, "物件啟動中"},
                                       Slot{Direction::SendEvent, {}, {}, "物件關閉中"}}};
    return a;
}
const AdaptorAnnotations& OnPointerEvent::Annotations() {
    static const AdaptorAnnotations a{"專案/UI", "傾聽Pointer事件",
                                      {Slot{Direction::Input, "GameObject", {}, "Pointer物件"},
                                       Slot{Direction::Input, "Float", {}, "長壓時間，需要大於 0 才會發生長壓事件"},
                                       Slot{Direction::SendEvent, {}, {}, "Pointer Down事件"}, Slot{Direction::SendEvent, {}, {}, "Pointer Up事件"},
                                       Slot{Direction::SendEvent, {}, {}, "Pointer 長壓事件"},
                                       Slot{Direction::SendEvent, {}, {}, "Pointer Up事件但會被滑動取消"}, Slot{Direction::SendEvent, {}, {}, "滑動事件"}}};
    return a;
}

// Registration.

void SetColorAction::Reflect(engine::TypeBuilder<SetColorAction>& b) { ReflectCommonActionAdaptor(b, "Project.SetColorAction"); }
// CommonAction finds an adaptor by its full type name, so changing a name here breaks actions
// whose actionName still holds the old one.
void SetTextAction::Reflect(engine::TypeBuilder<SetTextAction>& b) { ReflectCommonActionAdaptor(b, "Project.SetTextAction"); }
void SetTextActionEveryFrame::Reflect(engine::TypeBuilder<SetTextActionEveryFrame>& b) { ReflectCommonActionAdaptor(b, "Project.SetTextActionEveryFrame"); }
void GetScrollRectValue::Reflect(engine::TypeBuilder<GetScrollRectValue>& b) { ReflectCommonActionAdaptor(b, "Project.GetScrollRectValue"); }
void OnScrollRectEvent::Reflect(engine::TypeBuilder<OnScrollRectEvent>& b) { ReflectCommonActionAdaptor(b, "Project.OnScrollRectEvent"); }
void RebuildLayout::Reflect(engine::TypeBuilder<RebuildLayout>& b) { ReflectCommonActionAdaptor(b, "Project.RebuildLayout"); }
void SetNativeSize::Reflect(engine::TypeBuilder<SetNativeSize>& b) { ReflectCommonActionAdaptor(b, "Project.SetNativeSize"); }
void CheckSceneObjectIsActive::Reflect(engine::TypeBuilder<CheckSceneObjectIsActive>& b) { ReflectCommonActionAdaptor(b, "Project.CheckSceneObjectIsActive"); }
void OnPointerEvent::Reflect(engine::TypeBuilder<OnPointerEvent>& b) { ReflectCommonActionAdaptor(b, "Project.OnPointerEvent"); }

// A new adaptor has to be added here, or CreateHotfixInstance throws for its name unless the
// module provides the type. The listeners and the updater are components that the adaptors attach,
// not adaptors themselves.
void RegisterBuiltInAdaptors() {
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<SetColorAction>();
    registry.Register<SetTextAction>();
    registry.Register<SetTextActionEveryFrame>();
    registry.Register<GetScrollRectValue>();
    registry.Register<OnScrollRectEvent>();
    registry.Register<ScrollRectListener>();
    registry.Register<RebuildLayout>();
    registry.Register<SetNativeSize>();
    registry.Register<CheckSceneObjectIsActive>();
    registry.Register<OnPointerEvent>();
    registry.Register<PointerListener>();
    registry.Register<OnPointerEvent::EventLongPressUpdater>();
}

}  // namespace Project
