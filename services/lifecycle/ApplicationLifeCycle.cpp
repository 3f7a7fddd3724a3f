/*
 * Passes engine notifications on to one injected receiver and drops them while there is none. Logs
 * arrive through a subscription that lives from OnEnable to OnDisable; focus, pause and quit come
 * in as component callbacks. On quit the analytics event is written before the receiver hears of
 * it.
 */
#include "services/lifecycle/ApplicationLifeCycle.h"

#include "platform/core/GameObject.h"
#include "platform/sdk/BackendPlayerId.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/device/NotificationHelper.h"

namespace Project {

void ApplicationLifeCycle::Inject(std::shared_ptr<IApplicationLifeCycle> instance) { receiver_ = std::move(instance); }

void ApplicationLifeCycle::HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogMessageType type) {
    if (receiver_) receiver_->HandleLog(logString, stackTrace, type);
}

void ApplicationLifeCycle::Awake() {
    if (Instance() != this) engine::Object::Destroy(gameObject());
    engine::Object::DontDestroyOnLoad(gameObject());
    NotificationHelper::CancelAllLocalNotifications();
}

void ApplicationLifeCycle::OnEnable() {
    // The subscription captures a reference instead of this, so a log arriving after the component
    // is destroyed finds null and is ignored.
    engine::Ref<ApplicationLifeCycle> self(this);
    logReceived_ = engine::Application::SubscribeLogMessageReceived(
        [self](const std::string& message, const std::string& stackTrace, engine::LogMessageType type) {
            if (auto* component = self.get()) component->HandleLog(message, stackTrace, type);
        });
}

void ApplicationLifeCycle::OnDisable() {
    // Ends what OnEnable began; enabling again subscribes anew, so a disabled component forwards
    // no logs.
    logReceived_.Reset();
}

void ApplicationLifeCycle::OnApplicationFocus(bool hasFocus) {
    if (receiver_) receiver_->OnApplicationFocus(hasFocus);
}

void ApplicationLifeCycle::OnApplicationPause(bool pauseStatus) {
    if (receiver_) receiver_->OnApplicationPause(pauseStatus);
}

void ApplicationLifeCycle::OnQuit() {
    Singleton::OnQuit();
    AnalyticsManager::Values values;
    values.set("UserID", sdk::BackendPlayerId::Get());
    AnalyticsManager* analytics = AnalyticsManager::Instance();
    // Has to come before the flush, which would otherwise have no quit event to write out.
    analytics->SendEvent("ApplicationQuit", std::move(values));
    // The buffer's own quit flush may have run already.
    analytics->Flush();
    if (receiver_) receiver_->OnApplicationQuit();
}

void ApplicationLifeCycle::Reflect(engine::TypeBuilder<ApplicationLifeCycle>& type) {
    type.Name(std::string(kTypeFullName));
    type.Field("debug", &ApplicationLifeCycle::debug);
}

}  // namespace Project
