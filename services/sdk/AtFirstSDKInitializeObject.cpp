/*
 * Starts the third-party SDKs one after another when the component starts, and reports how each
 * went as a publisher analytics event. Firebase, Facebook and the ad SDK answer later through
 * callbacks; these hold an engine::Ref to the component and do nothing once it is gone.
 * firebaseStarted_ and facebookStarted_ carry the outcomes to whoever waits, and Facebook errors
 * are held back until the Firebase one is settled. The publisher app id has to be set before
 * Start, which passes it on.
 */
#include "services/sdk/AtFirstSDKInitializeObject.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Transform.h"
#include "platform/sdk/ads/MaxSdk.h"
#include "platform/sdk/analytics/Firebase.h"
#include "platform/sdk/analytics/SingularSDK.h"
#include "platform/sdk/signin/FB.h"
#include "services/publisher/VQDataAnalytics.h"

using Com::Hollowmar::DataAcqu::NewPropertyMap;
using Com::Hollowmar::DataAcqu::PropertyMapPtr;
using Com::Hollowmar::DataAcqu::VQDataAnalytics;

namespace {

std::string& AppIdSetting() {
    static std::string appId;
    return appId;
}

// Without a success text the event goes out with no property map at all. The outcome is sent as
// the text "true" or "false", not as a boolean.
void Report(const char* eventName, const char* success = nullptr) {
    PropertyMapPtr properties;
    if (success) {
        properties = NewPropertyMap();
        properties->set("success", std::string(success));
    }
    VQDataAnalytics::Track(std::string(eventName), properties, AtFirstSDKInitializeObject::PublisherAppId());
}

}  // namespace

void AtFirstSDKInitializeObject::SetPublisherAppId(std::string appId) { AppIdSetting() = std::move(appId); }
const std::string& AtFirstSDKInitializeObject::PublisherAppId() { return AppIdSetting(); }

engine::GameObject* AtFirstSDKInitializeObject::publisherObject() const { return publisherObject_.get(); }

void AtFirstSDKInitializeObject::Awake() {
    (void)Instance();
    // Detached first, so that the object is a root of its own and does not go down with a parent
    // when a scene is unloaded.
    if (transform()->parent()) transform()->SetParent(nullptr);
    engine::Object::DontDestroyOnLoad(gameObject());
}

// The steps are launched in this order but do not wait for each other's asynchronous answers.
void AtFirstSDKInitializeObject::Start() {
    InitFirebase();
    InitSingularSDK();
    InitFacebookAsync();
    InitMAXSingularFBWithATT();
    InitUloSDK();
}

void AtFirstSDKInitializeObject::OnDestroyed() {
    // Ends the ad SDK subscription before the base class cleans up.
    adStarted_.Reset();
    Singleton::OnDestroyed();
}

void AtFirstSDKInitializeObject::InitFirebase() {
    if (isFirebaseInitialized_) return;
    // The component may be destroyed before the answer arrives, so the callbacks carry a Ref and
    // test it on the main thread instead of capturing "this".
    engine::Ref<AtFirstSDKInitializeObject> self(this);
    firebase::FirebaseApp::CheckAndFixDependenciesAsync([self](firebase::DependencyStatus status) {
        // The answer comes on a worker thread; everything it does runs on the main thread.
        engine::MainThreadQueue::Post([self, status] {
            if (auto* component = self.get())
                component->OnFirebaseDependencies(status == firebase::DependencyStatus::Available, firebase::DependencyStatusName(status));
        });
    });
}

void AtFirstSDKInitializeObject::OnFirebaseDependencies(bool available, const std::string& statusName) {
    if (!available) {
        Report("InitFirebase", "false");
        engine::Debug::LogError("Could not resolve all Firebase dependencies: " + statusName);
        // The task is completed on failure too; otherwise ReportWhenCrashReportingReady would wait
        // forever.
        firebaseStarted_.TrySetResult(false);
        return;
    }
    (void)firebase::FirebaseApp::DefaultInstance();
    firebase::Crashlytics::SetReportUncaughtExceptionsAsFatal(true);
    firebase::FirebaseAnalytics::SetAnalyticsCollectionEnabled(false);
    if (!isFirebaseSetAnalyticsCollection_) {
        firebase::FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
        isFirebaseSetAnalyticsCollection_ = true;
    }
    // Set on success alone, so after a failure another InitFirebase call asks again.
    isFirebaseInitialized_ = true;
    Report("InitFirebase", "true");
    firebaseStarted_.TrySetResult(true);
}

void AtFirstSDKInitializeObject::InitSingularSDK() {
    if (singular::SingularSDK::IsInitialized()) return;
    singular::SingularSDK::InitializeSingularSDK();
    Report("InitSingularSDK");
}

void AtFirstSDKInitializeObject::InitFacebookAsync() {
    // Already running, for example from an earlier start: no callback will come, so the task is
    // completed here.
    if (facebook::FB::IsInitialized()) {
        facebookStarted_.TrySetResult(true);
        return;
    }
    engine::Ref<AtFirstSDKInitializeObject> self(this);
    // Catches what Init itself throws; errors in the later callback are handled inside
    // OnFacebookInitialized.
    try {
        facebook::FB::Init([self] {
            if (auto* component = self.get()) component->OnFacebookInitialized();
        });
    } catch (const std::exception& e) {
        Report("InitFacebook", "false");
        engine::Debug::LogError(std::string("FB.Init failed: ") + e.what());
        facebookStarted_.TrySetResult(false);
        ReportWhenCrashReportingReady(std::current_exception());
    }
}

void AtFirstSDKInitializeObject::OnFacebookInitialized() {
    try {
        facebook::FB::ActivateApp();
        const bool iPhone = engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer;
        // On an iPhone the flag follows isATTAuthorized_ as it stands when Facebook answers; other
        // platforms pass true.
        facebook::FB::SetAdvertiserTrackingEnabled(iPhone ? isATTAuthorized_ : true);
        facebookStarted_.TrySetResult(true);
        Report("InitFacebook", "true");
    } catch (const std::exception& e) {
        Report("InitFacebook", "false");
        engine::Debug::LogError(std::string("FB.ActivateApp failed: ") + e.what());
        facebookStarted_.TrySetResult(false);
        ReportWhenCrashReportingReady(std::current_exception());
    }
}

// Holds a Facebook error until the Firebase start has ended, since Crashlytics belongs to
// Firebase. The exception_ptr keeps the error alive after the catch block that caught it has been
// left.
void AtFirstSDKInitializeObject::ReportWhenCrashReportingReady(std::exception_ptr error) {
    const Project::StartUpTask crash = firebaseStarted_;
    // Both functions capture copies of the task and the error, not the component, so they do not
    // depend on its lifetime.
    engine::MainThreadQueue::PostWhen([crash] { return crash.IsCompleted(); }, [error] {
        try {
            // An exception_ptr cannot be read directly; rethrowing it is the way to get at the
            // std::exception.
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            firebase::Crashlytics::LogException(e);
        }
    });
}

void AtFirstSDKInitializeObject::InitMAXSingularFBWithATT() {
    engine::Ref<AtFirstSDKInitializeObject> self(this);
    // Subscribed before InitializeSdk below, so that the event cannot fire unheard. The
    // subscription is kept in adStarted_ until OnDestroyed.
    adStarted_ = maxsdk::MaxSdkCallbacks::OnSdkInitializedEvent().Subscribe([self](const maxsdk::SdkConfiguration&) {
        auto* component = self.get();
        if (!component) return;
        // Whatever the configuration says.
        component->isATTInitialized_ = true;
        component->isATTAuthorized_ = true;
        Report("InitMAXSingular");
    });
    maxsdk::MaxSdk::SetVerboseLogging(false);
    maxsdk::MaxSdk::SetCreativeDebuggerEnabled(false);
    maxsdk::MaxSdk::InitializeSdk();
}

// The publisher's component lives on an object of its own that survives scene changes, and it is
// in place before StartVQAnalytics is called.
void AtFirstSDKInitializeObject::InitUloSDK() {
    engine::GameObject* holder = engine::GameObject::Create(std::string(VQDataAnalytics::kObjectName));
    holder->AddComponent<VQDataAnalytics>();
    engine::Object::DontDestroyOnLoad(holder);
    publisherObject_ = holder;
    VQDataAnalytics::StartVQAnalytics(PublisherAppId());
    Report("InitUloSDK");
}
