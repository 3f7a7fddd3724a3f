#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TypeBuilder.h"
#include "platform/statemachine/Action.h"
#include "platform/statemachine/ActionFields.h"
#include "ui/ICommonActionAdaptor.h"
#include "ui/Notification.h"

namespace fsm {
class StateMachine;
}

namespace Project {

// Contracts of the fixed hot-update classes behind the actions below.
class ISetCommonEventHotfix {
public:
    static constexpr std::string_view kTypeFullName = "Project.ISetCommonEventHotfix";
    virtual ~ISetCommonEventHotfix() = default;
    virtual void DoSet(engine::GameObject* target, const fsm::EventRef& confirmEvent, const fsm::EventRef& againEvent) = 0;
};

// The message box's texts, each a localization id or literal text as its flag says.
struct MessageBoxSettings {
    std::string title;
    bool isTitleId = true;
    std::string content;
    bool isContentId = true;
    std::string button1;
    bool isButton1Id = true;
    fsm::EventRef button1Event;
    std::string button2;
    bool isButton2Id = true;
    fsm::EventRef button2Event;
    std::string buttonNegative;
    bool isButtonNegativeId = true;
    fsm::EventRef buttonNegativeEvent;
    std::string buttonGem;
    bool isButtonGemId = true;
    fsm::EventRef buttonGemEvent;
    fsm::EventRef closeEvent;
};

class ISetMessageBoxHotfix {
public:
    static constexpr std::string_view kTypeFullName = "Project.ISetMessageBoxHotfix";
    virtual ~ISetMessageBoxHotfix() = default;
    // The target, then the 17 settings in their order.
    virtual void DoSet(engine::GameObject* target, const MessageBoxSettings& settings) = 0;
};

class IRegisterNotificationEventHotfix {
public:
    static constexpr std::string_view kTypeFullName = "Project.IRegisterNotificationEventHotfix";
    virtual ~IRegisterNotificationEventHotfix() = default;
    virtual void DoRegister(Notification notification, fsm::StateMachine& machine, const std::string& eventName) = 0;
};

// The device back key (tooltip "Android 返回鍵"): "Project.BackButtonEventHotfix" does the work
// and finishes the action.
class BackButtonEvent : public fsm::Action {
public:
    static constexpr const char* kHotfixType = "Project.BackButtonEventHotfix";
    std::vector<fsm::EventRef> sendEvents;

    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override;
    static void Reflect(engine::TypeBuilder<BackButtonEvent>& b);

private:
    std::shared_ptr<ICommonActionAdaptor> adaptor_;
};

// Common button events (tooltip "寫入通用按鈕事件").
class SetCommonEvent : public fsm::Action {
public:
    static constexpr const char* kHotfixType = "Project.SetCommonEventHotfix";
    fsm::OwnerDefault fsmTargetObject;
    fsm::EventRef confirmEvent;
    fsm::EventRef againEvent;

    void OnEnter() override;
    static void Reflect(engine::TypeBuilder<SetCommonEvent>& b);

private:
    std::shared_ptr<ISetCommonEventHotfix> hotfix_;
};

// The message box's data (tooltip "寫入訊息框所需資料"); a button with an empty text is not shown.
class SetMessageBox : public fsm::Action {
public:
    static constexpr const char* kHotfixType = "Project.SetMessageBoxHotfix";
    fsm::OwnerDefault fsmTargetObject;
    MessageBoxSettings settings;

    void OnEnter() override;
    static void Reflect(engine::TypeBuilder<SetMessageBox>& b);

private:
    std::shared_ptr<ISetMessageBoxHotfix> hotfix_;
};

// A notification point (tooltip "註冊通知事件點"): the hot-update side sends `sendEvent` to
// this machine on `notification`.
class RegisterNotificationEvent : public fsm::Action {
public:
    static constexpr const char* kHotfixType = "Project.RegisterNotificationEventHotfix";
    Notification notification = Notification::CurrencyDataChanged;
    fsm::EventRef sendEvent;

    void OnEnter() override;
    static void Reflect(engine::TypeBuilder<RegisterNotificationEvent>& b);

private:
    std::shared_ptr<IRegisterNotificationEventHotfix> hotfix_;
};

// Registers the bridge actions (CommonAction included) in the built-in type registry.
void RegisterHotfixActions();

}  // namespace Project
