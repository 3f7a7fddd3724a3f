// SDK start-up, rewarded ads and device services over the platform's SDK stand-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SdkStandIns.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Task.h"
#include "platform/core/WallClock.h"
#include "platform/sdk/ads/MaxSdk.h"
#include "platform/sdk/analytics/Firebase.h"
#include "platform/sdk/analytics/SingularSDK.h"
#include "platform/sdk/bridge/AndroidJava.h"
#include "platform/sdk/device/AndroidNotificationCenter.h"
#include "platform/sdk/signin/FB.h"
#include "services/ads/AdManager.h"
#include "services/device/IAPHelper.h"
#include "services/device/NotificationHelper.h"
#include "services/publisher/VQDataAnalytics.h"
#include "services/publisher/VQWrapper.h"
#include "services/sdk/AtFirstSDKInitializeObject.h"
#include "services/sdk/UAAnalytics.h"
#include "support/AppFrames.h"

using Com::Hollowmar::DataAcqu::VQDataAnalytics;
using Com::Hollowmar::DataAcqu::VQWrapper;
using jni::JavaBridge;

namespace {

// Fixture that plays the Java side of the publisher SDK. Calls to the agent class's sharedInstance
// get one shared object, and each trackEvent on that object adds its first argument to tracked, so
// a test can read which reports got through and in what order.
class SdkServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come first: it resets the Java bridge as well, so handlers installed before it
        // would be lost.
        servicestest::ResetSdkStandIns();
        JavaBridge::SetStaticField(std::string(JavaBridge::kPlayerClass), "currentActivity", JavaBridge::NewObject("android.app.Activity"));
        JavaBridge::DefineClass(std::string(VQWrapper::kEngineApiClass));
        JavaBridge::DefineClass("org.json.JSONObject");
        JavaBridge::OnCall(std::string(VQWrapper::kEngineApiClass), "sharedInstance", [](const jni::JavaCall&) { return engine::Value(); });
        JavaBridge::OnCall(std::string(VQWrapper::kAgentClass), "setLogSwitch", [](const jni::JavaCall&) { return engine::Value(); });
        // Makes the object on the first request and hands the same one back afterwards, so the
        // caller sees a true singleton.
        JavaBridge::OnCall(std::string(VQWrapper::kAgentClass), "sharedInstance", [this](const jni::JavaCall&) {
            if (instance.IsAbsent()) instance = JavaBridge::NewObject("Instance");
            return instance;
        });
        // "Instance" is the class name given to NewObject above, which is how calls on that object
        // arrive here.
        JavaBridge::OnCall("Instance", "trackEvent", [this](const jni::JavaCall& call) {
            tracked.push_back(call.args[0].AsString());
            return engine::Value();
        });
    }
    void TearDown() override {
        // ResetSdkStandIns does not touch the wall clock, so it is set back separately.
        engine::WallClock::Set({});
        // The bridge's handlers capture this fixture, so they must be dropped before it is
        // destroyed.
        servicestest::ResetSdkStandIns();
    }
    // False means that ten seconds of real time passed without done() holding, so callers assert
    // the result.
    static bool Pump(const std::function<bool()>& done) { return testsupport::RunAppFramesUntil(done); }
    // Game time only, in frames of 0.1: RunFor(0.3) runs three frames and does not wait for real
    // time to pass.
    static void RunFor(double seconds) { testsupport::RunAppFramesFor(seconds); }

    engine::Value instance;
    std::vector<std::string> tracked;
    engine::LogCapture log;
};

TEST_F(SdkServicesTest, StartUpRunsTheFiveStartsInOrderAndReportsEach) {
    // A marker before the start-up exists makes it and is dropped: the dependency check has
    // not answered yet.
    UAAnalytics::LogFirebaseEvent("check_coppa");
    EXPECT_EQ(firebase::FirebaseApp::calls().Count("LogEvent"), 0u);
    auto* startUp = AtFirstSDKInitializeObject::Instance();
    ASSERT_TRUE(Pump([&] { return tracked.size() == 5; }));
    // Only the first two starts have a fixed place. The other three may finish in any order, so
    // they are sorted before the comparison.
    EXPECT_EQ(tracked[0], "InitSingularSDK");
    EXPECT_EQ(tracked[1], "InitUloSDK");
    std::vector<std::string> later(tracked.begin() + 2, tracked.end());
    std::sort(later.begin(), later.end());
    EXPECT_EQ(later, (std::vector<std::string>{"InitFacebook", "InitFirebase", "InitMAXSingular"}));
    EXPECT_TRUE(startUp->isFirebaseInitialized());
    EXPECT_TRUE(startUp->isATTAuthorized());
    ASSERT_NE(startUp->publisherObject(), nullptr);
    EXPECT_EQ(startUp->publisherObject()->name(), "VQAnalytics");

    // No frame runs between this call and the check: once Facebook's start has ended, the wait
    // must come back already completed.
    auto wait = startUp->WaitForFacebookInitializedAsync();
    ASSERT_TRUE(wait.IsCompleted());
    EXPECT_TRUE(wait.Result());
    UAAnalytics::LogFirebaseEvent("login");
    UAAnalytics::LogFacebookPurchaseEvent("USD", "abc", "pack1");
    // One call, for "login" alone: the early marker was not kept and sent later.
    EXPECT_EQ(firebase::FirebaseApp::calls().Count("LogEvent"), 1u);
    // The price "abc" is not a number, and the purchase is still logged, with an amount of 0.
    EXPECT_EQ(facebook::FB::calls().CallsTo("LogPurchase").at(0).args.at(0), engine::Value(0.0f));
}

TEST_F(SdkServicesTest, FailedSocialAndCrashStartsAreBothReportedAndTheErrorReachesCrashReporting) {
    // The scripts are set before the first Instance() call, so the start-up meets these answers
    // from its beginning.
    firebase::FirebaseApp::script().status = firebase::DependencyStatus::UnavailableMissing;
    facebook::FB::script().init.outcome = standin::Outcome::Failure;
    // An SDK that reports itself as initialized is not started again, hence no "InitSingularSDK"
    // among the tracked events below.
    singular::SingularSDK::script().initialized = true;
    auto* startUp = AtFirstSDKInitializeObject::Instance();
    ASSERT_TRUE(Pump([&] { return !firebase::Crashlytics::reports().empty(); }));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "FB.Init failed: "));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Could not resolve all Firebase dependencies: "));
    EXPECT_EQ(std::count(tracked.begin(), tracked.end(), "InitSingularSDK"), 0);
    EXPECT_EQ(std::count(tracked.begin(), tracked.end(), "InitFacebook"), 1);
    // A failed start also completes the wait, with false, so a caller waiting for Facebook does
    // not hang.
    auto wait = startUp->WaitForFacebookInitializedAsync();
    ASSERT_TRUE(wait.IsCompleted());
    EXPECT_FALSE(wait.Result());
}

TEST_F(SdkServicesTest, RewardedAdsRetryWithBackOffShowAndReport) {
    // The delay is two to the power of the attempt, with the attempt capped at 6: 2 seconds for
    // the first, 64 for the sixth and for those after it.
    EXPECT_EQ(Project::AdManager::RetryDelaySeconds(1), 2);
    EXPECT_EQ(Project::AdManager::RetryDelaySeconds(6), 64);
    EXPECT_EQ(Project::AdManager::RetryDelaySeconds(7), 64);
    // One decimal, with halves going to the even digit: 22.5 tenths become 22 and 23.5 become 24.
    // Rounding halves up would give 2.3 here.
    EXPECT_EQ(Project::AdManager::RoundSeconds(2.25), 2.2);
    EXPECT_EQ(Project::AdManager::RoundSeconds(2.35), 2.4);

    maxsdk::MaxSdk::script().load.outcome = standin::Outcome::Failure;
    auto* ads = Project::AdManager::Instance();
    std::vector<std::string> paid;
    ads->Initialize({"unit-1"}, [&](const std::optional<std::string>& placement, const std::string&, const maxsdk::AdInfo&) {
        paid.push_back(placement.value_or("<none>"));
    });
    ads->Initialize({"unit-2"}, {});  // ignored
    // Enough frames for the first load to fail, but short of the 2 second delay, so one reload is
    // still pending.
    RunFor(0.3);
    EXPECT_EQ(ads->retryAttempt(), 1);
    ASSERT_EQ(ads->pendingReloads().size(), 1u);
    // Passes the 2 second delay. The second load fails too, which raises the attempt to 2 and the
    // next delay to 4 seconds.
    RunFor(2.1);
    EXPECT_EQ(maxsdk::MaxSdk::calls().Count("LoadRewardedAd"), 2u);
    EXPECT_EQ(ads->retryAttempt(), 2);

    // Changed while the third load is still waiting, so that load succeeds after the 4 seconds and
    // sets the attempt back to 0.
    maxsdk::MaxSdk::script().load.outcome = standin::Outcome::Success;
    RunFor(4.2);
    EXPECT_EQ(ads->retryAttempt(), 0);
    EXPECT_TRUE(ads->IsAdReady());
    // Still the first unit, which shows that the second Initialize changed nothing.
    EXPECT_EQ(maxsdk::MaxSdk::calls().CallsTo("LoadRewardedAd").back().args[0], engine::Value("unit-1"));

    std::vector<std::string> outcome;
    ads->ShowAd("shop", [&](bool ok) { outcome.push_back(ok ? "success:true" : "success:false"); },
                [&](bool ok) { outcome.push_back(ok ? "reward:true" : "reward:false"); }, [&] { outcome.push_back("failed"); });
    RunFor(0.5);
    // The reward callback comes before the closing one, which gets false even though the reward
    // was given. The failure callback stays silent.
    EXPECT_EQ(outcome, (std::vector<std::string>{"reward:true", "success:false"}));
    EXPECT_EQ(paid, (std::vector<std::string>{"shop"}));
    // Reports wait at the publisher facade until it starts: the loads, the reward, the exit
    // and the two user counters.
    EXPECT_GE(VQDataAnalytics::cachedCallCount(), 6u);
}

TEST_F(SdkServicesTest, PriceFilterAndLocalNotifications) {
    // Commas are dropped and a dot after a digit stays, so "1.234,56" turns into "1.23456", not
    // 1234.56. A leading dot is lost. The last two texts come back unchanged.
    const std::pair<const char*, const char*> prices[] = {
        {"US$ 4.99", "4.99"}, {"1,234.56", "1234.56"}, {"1.234,56", "1.23456"}, {".99", "99"}, {"4..99", "4..99"}, {"\xD9\xA3.5", "\xD9\xA3.5"}};
    for (const auto& [text, plain] : prices) EXPECT_EQ(IAPHelper::ConvertLocalizedPriceStringWithoutDallarSign(text), plain) << text;

    using notifications::AndroidNotificationCenter;
    // A delay of 0 registers nothing, not even the channel.
    NotificationHelper::RegisterLocalNotification("daily", "Title", "Text", 0);
    EXPECT_TRUE(AndroidNotificationCenter::channels().empty());
    NotificationHelper::RegisterLocalNotification("daily", "Title", "Text", 60);
    // The same key replaces the earlier registration: one channel with the new description and one
    // scheduled notification remain.
    NotificationHelper::RegisterLocalNotification("daily", "Title 2", "Text", 120);
    ASSERT_EQ(AndroidNotificationCenter::channels().size(), 1u);
    EXPECT_EQ(AndroidNotificationCenter::channels()[0].Description, "Title 2");
    ASSERT_EQ(AndroidNotificationCenter::scheduled().size(), 1u);
    EXPECT_EQ(AndroidNotificationCenter::scheduled()[0].notification.SmallIcon, "icon_0");
    NotificationHelper::CancelLocalNotification("daily");
    EXPECT_TRUE(AndroidNotificationCenter::scheduled().empty());

    // On this platform the request ends up as a log line holding the key, title, text and delay.
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    NotificationHelper::RegisterLocalNotification("daily", "T", "M", 5);
    EXPECT_TRUE(log.Contains("RegisterLocalNotification: daily, T, M, after 5 seconds"));
}

}  // namespace
