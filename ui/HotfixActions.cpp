/*
 * These actions are thin bridges: each creates its hot-update object by type name on first entry,
 * keeps it for later entries and forwards the action's fields to it. BackButtonEvent passes on its
 * whole enter, update and exit cycle and leaves finishing to the adaptor. The other three make a
 * single call on entry and finish themselves at once. The Reflect methods expose the fields by
 * name, and RegisterHotfixActions adds the action types to the built-in registry.
 */
#include "ui/HotfixActions.h"

#include <stdexcept>

#include "platform/core/TypeRegistry.h"
#include "platform/statemachine/StateMachine.h"
#include "ui/CommonAction.h"

namespace Project {

// This action has no input or output slots, so it passes an absent input list and an empty output
// list, and only sendEvents carries data. Calling Finish here would end the action before the
// adaptor had received its updates.
void BackButtonEvent::OnEnter() {
    if (!adaptor_) adaptor_ = CreateHotfixInstance<ICommonActionAdaptor>(kHotfixType);
    adaptor_->OnEnter(*this, std::nullopt, {}, sendEvents);
}

void BackButtonEvent::OnUpdate() {
    // The adaptor exists only after the first OnEnter, hence the test here and in OnExit.
    if (adaptor_) adaptor_->OnUpdate(*this, std::nullopt, {}, sendEvents);
}

void BackButtonEvent::OnExit() {
    // The adaptor is told about the exit but not released, so the next entry reuses the same
    // object along with any state it holds.
    if (adaptor_) adaptor_->OnExit(*this);
}

void SetCommonEvent::OnEnter() {
    if (!hotfix_) hotfix_ = CreateHotfixInstance<ISetCommonEventHotfix>(kHotfixType);
    // The target is resolved again on every entry, so a reused hotfix object still receives the
    // current one.
    hotfix_->DoSet(fsmTargetObject.Resolve(*this), confirmEvent, againEvent);
    Finish();
}

void SetMessageBox::OnEnter() {
    if (!hotfix_) hotfix_ = CreateHotfixInstance<ISetMessageBoxHotfix>(kHotfixType);
    hotfix_->DoSet(fsmTargetObject.Resolve(*this), settings);
    Finish();
}

void RegisterNotificationEvent::OnEnter() {
    // The check comes before the hotfix object is created, so a missing event throws with nothing
    // created or registered and without finishing the action.
    if (!sendEvent.IsSet()) throw std::invalid_argument("RegisterNotificationEvent needs its sendEvent");
    if (!hotfix_) hotfix_ = CreateHotfixInstance<IRegisterNotificationEventHotfix>(kHotfixType);
    // The machine is passed by reference, so the action must already belong to one. The event
    // travels as its name, not as an EventRef.
    hotfix_->DoRegister(notification, *fsm(), sendEvent.name);
    Finish();
}

void BackButtonEvent::Reflect(engine::TypeBuilder<BackButtonEvent>& b) {
    b.Name("Project.BackButtonEvent").Base<fsm::Action>();
    b.Field("sendEvents", &BackButtonEvent::sendEvents);
}

void SetCommonEvent::Reflect(engine::TypeBuilder<SetCommonEvent>& b) {
    b.Name("Project.SetCommonEvent").Base<fsm::Action>();
    b.Field("fsmTargetObject", &SetCommonEvent::fsmTargetObject);
    b.Field("confirmEvent", &SetCommonEvent::confirmEvent);
    b.Field("againEvent", &SetCommonEvent::againEvent);
}

namespace {

// The message box's settings are serialized as fields of the action itself.
template <class M>
void SettingField(engine::TypeBuilder<SetMessageBox>& b, const char* name, M MessageBoxSettings::*member) {
    using Codec = engine::FieldCodec<M>;
    // A plain Field takes a pointer to a member of the action, which cannot reach into the nested
    // settings struct. Property takes a getter and a setter instead, and both capture the member
    // pointer by value. For "title", M is std::string, and the pair reads and writes
    // self.settings.title through that type's codec.
    b.Property(
        name, Codec::TypeOf(), [member](const SetMessageBox& self) { return Codec::Get(self.settings.*member); },
        [member](SetMessageBox& self, const engine::Value& v) { Codec::Set(self.settings.*member, v); });
}

}  // namespace

// The settings appear flat beside fsmTargetObject, giving 18 entries: the target and 17 settings.
// A member added to MessageBoxSettings needs its own line here to become visible by name.
void SetMessageBox::Reflect(engine::TypeBuilder<SetMessageBox>& b) {
    b.Name("Project.SetMessageBox").Base<fsm::Action>();
    b.Field("fsmTargetObject", &SetMessageBox::fsmTargetObject);
    SettingField(b, "title", &MessageBoxSettings::title);
    SettingField(b, "isTitleId", &MessageBoxSettings::isTitleId);
    SettingField(b, "content", &MessageBoxSettings::content);
    SettingField(b, "isContentId", &MessageBoxSettings::isContentId);
    SettingField(b, "button1", &MessageBoxSettings::button1);
    SettingField(b, "isButton1Id", &MessageBoxSettings::isButton1Id);
    SettingField(b, "button1Event", &MessageBoxSettings::button1Event);
    SettingField(b, "button2", &MessageBoxSettings::button2);
    SettingField(b, "isButton2Id", &MessageBoxSettings::isButton2Id);
    SettingField(b, "button2Event", &MessageBoxSettings::button2Event);
    SettingField(b, "buttonNegative", &MessageBoxSettings::buttonNegative);
    SettingField(b, "isButtonNegativeId", &MessageBoxSettings::isButtonNegativeId);
    SettingField(b, "buttonNegativeEvent", &MessageBoxSettings::buttonNegativeEvent);
    SettingField(b, "buttonGem", &MessageBoxSettings::buttonGem);
    SettingField(b, "isButtonGemId", &MessageBoxSettings::isButtonGemId);
    SettingField(b, "buttonGemEvent", &MessageBoxSettings::buttonGemEvent);
    SettingField(b, "closeEvent", &MessageBoxSettings::closeEvent);
}

void RegisterNotificationEvent::Reflect(engine::TypeBuilder<RegisterNotificationEvent>& b) {
    b.Name("Project.RegisterNotificationEvent").Base<fsm::Action>();
    b.Field("notification", &RegisterNotificationEvent::notification);
    b.Field("sendEvent", &RegisterNotificationEvent::sendEvent);
}

// CommonAction is defined elsewhere but registered here, so this one call covers all five bridge
// actions.
void RegisterHotfixActions() {
    auto& registry = engine::TypeRegistry::BuiltIn();
    registry.Register<CommonAction>();
    registry.Register<BackButtonEvent>();
    registry.Register<SetCommonEvent>();
    registry.Register<SetMessageBox>();
    registry.Register<RegisterNotificationEvent>();
}

}  // namespace Project
