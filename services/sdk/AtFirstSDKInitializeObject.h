#pragma once

#include <string>
#include <string_view>

#include "foundation/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/core/TypeBuilder.h"
#include "services/sdk/StartUpTask.h"

namespace engine {
class GameObject;
}

// Starts the outside SDKs once, in a fixed order (crash reporting and mobile analytics,
// attribution, social, ad mediation, the publisher's analytics SDK) at its first frame, and
// reports each start to the publisher's SDK. Kept across scene loads.
class AtFirstSDKInitializeObject : public Project::Singleton<AtFirstSDKInitializeObject> {
public:
    static constexpr std::string_view kTypeFullName = "AtFirstSDKInitializeObject";

    // The publisher app id (a build setting: 24 lower-case letters and digits).
    static void SetPublisherAppId(std::string appId);
    [[nodiscard]] static const std::string& PublisherAppId();

    [[nodiscard]] bool isFirebaseInitialized() const noexcept { return isFirebaseInitialized_; }
    [[nodiscard]] bool isFirebaseSetAnalyticsCollection() const noexcept { return isFirebaseSetAnalyticsCollection_; }
    [[nodiscard]] bool isATTInitialized() const noexcept { return isATTInitialized_; }
    [[nodiscard]] bool isATTAuthorized() const noexcept { return isATTAuthorized_; }

    // True once the social SDK has started and activated the app; false when that failed.
    [[nodiscard]] engine::Task<bool> WaitForFacebookInitializedAsync() const { return facebookStarted_.Wait(); }
    [[nodiscard]] const Project::StartUpTask& facebookStartUp() const noexcept { return facebookStarted_; }
    [[nodiscard]] const Project::StartUpTask& firebaseStartUp() const noexcept { return firebaseStarted_; }
    [[nodiscard]] engine::GameObject* publisherObject() const;

    void Awake() override;
    void Start() override;

    static void Reflect(engine::TypeBuilder<AtFirstSDKInitializeObject>& type) { type.Name(std::string(kTypeFullName)); }

protected:
    void OnDestroyed() override;

private:
    void InitFirebase();
    void OnFirebaseDependencies(bool available, const std::string& statusName);
    void InitSingularSDK();
    void InitFacebookAsync();
    void OnFacebookInitialized();
    // Hands the exception to the crash reporting once its start-up has answered.
    void ReportWhenCrashReportingReady(std::exception_ptr error);
    void InitMAXSingularFBWithATT();
    void InitUloSDK();

    bool isFirebaseInitialized_ = false;
    bool isFirebaseSetAnalyticsCollection_ = false;
    bool isATTInitialized_ = false;
    bool isATTAuthorized_ = false;
    Project::StartUpTask facebookStarted_;
    Project::StartUpTask firebaseStarted_;
    engine::Ref<engine::GameObject> publisherObject_;
    engine::Subscription adStarted_;
};
