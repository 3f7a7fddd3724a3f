// The small controls: selectable, button, toggle and toggle group, scrollbar.
#include <algorithm>

#include "platform/core/Clamp01.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace ui {

// Button and Toggle inherit this, so a press selects their object while the action itself waits
// for the click. Without a current event system nothing is selected.
void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    if (EventSystem* system = EventSystem::current()) system->SetSelectedGameObject(gameObject());
}

void Selectable::Reflect(engine::TypeBuilder<Selectable>& b) {
    b.Name("ui.Selectable");
    b.Field("interactable", &Selectable::interactable_);
    b.Field("targetGraphic", &Selectable::targetGraphic_);
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    onClick_.Invoke();
}

void Button::Reflect(engine::TypeBuilder<Button>& b) {
    b.Name("ui.Button");
    b.Base<Selectable>();
}

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
    // Setting the present value again does nothing, so it raises no event and does not disturb the
    // group.
    if (isOn_ == value) return;
    ToggleGroup* group = group_.get();
    // A group that must keep one on refuses switching its last one off.
    if (!value && group && group->isActiveAndEnabled() && !group->allowSwitchOff() && group->AnyTogglesOn() &&
        group->ActiveToggles().size() == 1 && IsActive())
        return;
    // Must be stored before the group is told. When B goes on while A is on, A's own Set(false)
    // then counts two toggles on and is allowed. With B still off, A would count as the last one
    // and refuse. A's callback therefore runs before B's.
    isOn_ = value;
    if (value && group && group->isActiveAndEnabled() && IsActive()) group->NotifyToggleOn(this, notify);
    if (Graphic* g = graphic_.get()) g->SetVerticesDirty();
    if (notify) onValueChanged_.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
    group_ = group;
    // Registering comes before the notification for the same reason: the member that is already on
    // may go off only if this toggle is counted too. An inactive toggle is not added here but in
    // OnEnable.
    if (group && IsActive()) group->RegisterToggle(this);
    if (group && isOn_ && IsActive()) group->NotifyToggleOn(this, true);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    if (ToggleGroup* group = group_.get()) group->RegisterToggle(this);
}
void Toggle::OnDisable() {
    if (ToggleGroup* group = group_.get()) group->UnregisterToggle(this);
}
// The group holds plain pointers, so a destroyed toggle must take itself out of the list.
Toggle::~Toggle() {
    if (ToggleGroup* group = group_.get()) group->UnregisterToggle(this);
}

void Toggle::Reflect(engine::TypeBuilder<Toggle>& b) {
    b.Name("ui.Toggle");
    b.Base<Selectable>();
    b.Field("m_IsOn", &Toggle::isOn_);
    b.Field("graphic", &Toggle::graphic_);
    b.Field("group", &Toggle::group_);
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    // The duplicate check lets SetGroup and OnEnable both register the same toggle without listing
    // it twice.
    if (toggle && std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.push_back(toggle);
}
void ToggleGroup::UnregisterToggle(Toggle* toggle) { std::erase(toggles_, toggle); }

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // Walks a copy because the callbacks raised below may register or unregister members, which
    // would invalidate iterators into toggles_.
    const std::vector<Toggle*> members = toggles_;
    for (Toggle* other : members)
        if (other != toggle) sendCallback ? other->SetIsOn(false) : other->SetIsOnWithoutNotify(false);
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

// Active here means switched on. Only registered members are looked at, and they come back in
// registration order.
std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (Toggle* t : toggles_)
        if (t->isOn()) on.push_back(t);
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool allow = allowSwitchOff_;
    // Lifted for the loop, since otherwise the last toggle that is on would refuse to go off.
    // Listeners called meanwhile see allowSwitchOff() as true.
    allowSwitchOff_ = true;
    const std::vector<Toggle*> members = toggles_;
    for (Toggle* t : members) sendCallback ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
    allowSwitchOff_ = allow;
}

ToggleGroup::~ToggleGroup() {
    // The members keep a reference that tests false from now on.
    toggles_.clear();
}

void ToggleGroup::Reflect(engine::TypeBuilder<ToggleGroup>& b) {
    b.Name("ui.ToggleGroup");
    b.Field("m_AllowSwitchOff", &ToggleGroup::allowSwitchOff_);
}

void Scrollbar::SetValue(float value) { Set(value, true); }
void Scrollbar::SetValueWithoutNotify(float value) { Set(value, false); }

void Scrollbar::Set(float value, bool notify) {
    // Clamped before the comparison, so setting 1.5 on a bar already at 1 counts as no change and
    // raises no event.
    value = engine::Clamp01(value);
    if (value == value_) return;
    value_ = value;
    if (notify) onValueChanged_.Invoke(value_);
}

void Scrollbar::SetSize(float size) { size_ = engine::Clamp01(size); }

void Scrollbar::Reflect(engine::TypeBuilder<Scrollbar>& b) {
    b.Name("ui.Scrollbar");
    b.Base<Selectable>();
    b.Field("m_Value", &Scrollbar::value_);
    b.Field("m_Size", &Scrollbar::size_);
}

}  // namespace ui
