// The review flow, screenshot sharing, the Android ids and the purchase sinks over the
// platform's stand-ins.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/PngCodec.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/sdk/analytics/Firebase.h"
#include "platform/sdk/bridge/AndroidJava.h"
#include "platform/sdk/device/NativeShare.h"
#include "platform/sdk/device/ReviewManager.h"
#include "platform/sdk/signin/FB.h"
#include "platform/ui/RectTransform.h"
#include "services/device/AndroidUtility.h"
#include "services/device/AppReviewManager.h"
#include "services/device/NativeShareManager.h"
#include "services/sdk/AtFirstSDKInitializeObject.h"
#include "services/sdk/UAAnalytics.h"
#include "SdkStandIns.h"
#include "support/AppFrames.h"

using jni::JavaBridge;

namespace {

class DeviceServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        servicestest::ResetSdkStandIns();
        // The process id keeps test processes running side by side out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("device-services-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        engine::Application::SetPersistentDataPath(folder_.string());
    }
    void TearDown() override {
        servicestest::ResetSdkStandIns();
        std::filesystem::remove_all(folder_);
    }
    static void RunFor(double seconds) { testsupport::RunAppFramesFor(seconds); }
    std::filesystem::path folder_;
};

TEST_F(DeviceServicesTest, ReviewFlowReportsTheOutcomeOfItsTwoSteps) {
    // One scripted run: how the request and the launch end, which callback is expected, and how
    // many launches that takes.
    struct Case {
        standin::Outcome request;
        standin::Outcome launch;
        std::string expected;
        std::size_t launches;
    };
    const Case cases[] = {
        {standin::Outcome::Success, standin::Outcome::Success, "success", 1},
        {standin::Outcome::Failure, standin::Outcome::Success, "failed", 0},
        {standin::Outcome::Success, standin::Outcome::Failure, "failed", 1},
    };
    for (const auto& c : cases) {
        // Clears the calls recorded by the previous case, so the launch count below belongs to
        // this case alone.
        review::ReviewManager::Reset();
        // Both steps take 0.5 seconds. At 0.3 the request is still open; at 1.3 both steps have
        // had time to end.
        review::ReviewManager::script().request = {c.request, 0.5};
        review::ReviewManager::script().launch = {c.launch, 0.5};
        std::vector<std::string> outcome;
        Project::AppReviewManager::Instance()->Show([&] { outcome.push_back("success"); }, [&] { outcome.push_back("failed"); });
        RunFor(0.3);
        EXPECT_TRUE(outcome.empty()) << "the request is still running";
        RunFor(1.0);
        EXPECT_EQ(outcome, std::vector<std::string>{c.expected});
        // A failed request ends the flow before the launch, hence 0 launches in the second case; a
        // failed launch still counts as 1.
        EXPECT_EQ(review::ReviewManager::calls().Count("LaunchReviewFlow"), c.launches);
        EXPECT_EQ(Project::AppReviewManager::Instance()->runningFlows(), 0u);
    }
    // Null callbacks are allowed; the client made at the first Show is reused.
    Project::AppReviewManager::Instance()->Show({}, {});
    RunFor(1.2);
    // Two requests since the last Reset: one from the third case and one from the Show with empty
    // callbacks.
    EXPECT_EQ(review::ReviewManager::calls().Count("RequestReviewFlow"), 2u);
}

TEST_F(DeviceServicesTest, ReviewFlowOfADestroyedManagerCallsNothingBack) {
    review::ReviewManager::script().request = {standin::Outcome::Success, 0.5};
    bool called = false;
    auto* manager = Project::AppReviewManager::Instance();
    manager->Show([&] { called = true; }, [&] { called = true; });
    // The request needs 0.5 seconds, so the manager goes away while its flow is waiting. The 1.5
    // seconds that follow would be enough for a surviving flow to call back.
    engine::Object::Destroy(manager->gameObject());
    RunFor(1.5);
    EXPECT_FALSE(called);
}

TEST_F(DeviceServicesTest, ScreenShotOfARectIsWrittenAsPngAndSharedAsAnImage) {
    engine::Screen::SetResolution(800, 600);
    // A red mark at the rect's bottom-left pixel on the rendered frame.
    std::uint8_t* mark = engine::Screen::framePixels().At(260, 210);
    mark[0] = 255;
    auto* share = Project::NativeShareManager::Instance();
    share->Initialize();
    ASSERT_NE(share->shareComponent(), nullptr);

    auto* rect = engine::GameObject::Create("Panel")->AddComponent<ui::RectTransform>();
    rect->SetSizeDelta({300.7f, 200.2f});
    rect->transform()->SetLocalPosition({10.0f, 10.0f, 0.0f});
    const auto area = Project::NativeShareManager::ScreenShotArea(rect);
    // Sizes are cut to whole pixels, not rounded: 300.7 becomes 300 and 200.2 becomes 200.
    EXPECT_EQ(area.width, 300);
    EXPECT_EQ(area.height, 200);
    EXPECT_EQ(area.x, 259);  // 10 + (800 - 300.7) / 2, truncated
    // 10 + (600 - 200.2) / 2 is 209.9, truncated to 209.
    EXPECT_EQ(area.y, 209);

    // The call only schedules the capture. The frame run below completes it, writes the file and
    // then shares its path.
    share->TakeScreenShotAndShare("Look", "Share", rect);
    EXPECT_EQ(nativeshare::NativeShareComponent::shares().Count("ShareSingleFile"), 0u) << "waits for the end of the frame";
    engine::Application::RunFrame(0.1f);
    const auto shared = nativeshare::NativeShareComponent::shares().CallsTo("ShareSingleFile");
    ASSERT_EQ(shared.size(), 1u);
    const std::string path = (folder_ / "KRO_ScreenShot.png").string();
    EXPECT_EQ(shared[0].args, (std::vector<engine::Value>{engine::Value("Android"), engine::Value(path), engine::Value("image/*"),
                                                          engine::Value("Look"), engine::Value("Share")}));
    std::ifstream file(path, std::ios::binary);
    // The file is read back from disk, so the check covers the written PNG and not just the pixels
    // in memory.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    const auto image = engine::PngCodec::Decode(bytes);
    ASSERT_EQ(image.width, 300);
    ASSERT_EQ(image.height, 200);
    EXPECT_EQ(image.At(1, 1)[0], 255);
    EXPECT_EQ(image.At(0, 0)[0], 0);

    // A rect gone by the end of the frame shares nothing.
    auto* gone = engine::GameObject::Create("Gone")->AddComponent<ui::RectTransform>();
    share->TakeScreenShotAndShare("Look", "Share", gone);
    // The rectangle disappears between the request and the end of the frame. The count stays at
    // the 1 left by the first share.
    engine::Object::DestroyImmediate(gone->gameObject());
    engine::Application::RunFrame(0.1f);
    EXPECT_EQ(nativeshare::NativeShareComponent::shares().Count("ShareSingleFile"), 1u);
}

TEST_F(DeviceServicesTest, ShareComponentIsFoundOrAddedOnlyOnMobilePlatforms) {
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    auto* share = Project::NativeShareManager::Instance();
    // Added before Initialize, to show that on a desktop platform even a component already present
    // is not taken up.
    auto* existing = share->gameObject()->AddComponent<nativeshare::IOSNativeShare>();
    share->Initialize();
    EXPECT_EQ(share->shareComponent(), nullptr) << "desktop: no sharing";
    share->ShareText("hello", "title");
    EXPECT_EQ(nativeshare::NativeShareComponent::shares().Count("ShareText"), 0u);

    engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    // Initialize may run again after the platform has changed. It picks up the component that is
    // already there, so the object still has one and not two.
    share->Initialize();
    EXPECT_EQ(share->shareComponent(), existing);
    EXPECT_EQ(share->gameObject()->GetComponents<nativeshare::IOSNativeShare>().size(), 1u);
    share->ShareMultipleFileOfMultipleType({"a.txt", "b.png"}, "m", "t");
    const auto calls = nativeshare::NativeShareComponent::shares().CallsTo("ShareMultipleFileOfSameType");
    ASSERT_EQ(calls.size(), 1u);
    // Searches all arguments, so the test does not depend on the position of the type.
    EXPECT_NE(std::find(calls[0].args.begin(), calls[0].args.end(), engine::Value("file/*")), calls[0].args.end());
}

TEST_F(DeviceServicesTest, AndroidIdsComeThroughJavaInteropAndFailuresAnswerEmpty) {
    // Nothing scripted: the interop throws and both ids are empty.
    EXPECT_EQ(AndroidUtility::GetDeviceID(), "");
    EXPECT_EQ(AndroidUtility::GetAndroidAdvertiserId(), "");

    // The device id takes three steps: the player's current activity, its content resolver, then
    // the secure setting read with that resolver. All three have to be scripted before an id comes
    // back.
    JavaBridge::SetStaticField(std::string(JavaBridge::kPlayerClass), "currentActivity", JavaBridge::NewObject("android.app.Activity"));
    JavaBridge::OnCall("android.app.Activity", "getContentResolver",
                       [](const jni::JavaCall&) { return JavaBridge::NewObject("android.content.ContentResolver"); });
    JavaBridge::OnCall("android.provider.Settings$Secure", "getString", [](const jni::JavaCall& call) {
        // These checks run inside the interop call and show that the resolver from the previous
        // step is the one handed on.
        EXPECT_EQ(JavaBridge::ClassOf(call.args.at(0)), "android.content.ContentResolver");
        EXPECT_EQ(call.args.at(1), engine::Value("android_id"));
        return engine::Value("9774d56d682e549c");
    });
    EXPECT_EQ(AndroidUtility::GetDeviceID(), "9774d56d682e549c");

    // A null info object is a normal answer here, and gives an empty id just as a thrown interop
    // error does.
    JavaBridge::OnCall("com.google.android.gms.ads.identifier.AdvertisingIdClient", "getAdvertisingIdInfo",
                       [](const jni::JavaCall&) { return engine::Value(); });
    EXPECT_EQ(AndroidUtility::GetAndroidAdvertiserId(), "") << "no advertising info";
    // Registering the same method again replaces the earlier handler.
    JavaBridge::OnCall("com.google.android.gms.ads.identifier.AdvertisingIdClient", "getAdvertisingIdInfo",
                       [](const jni::JavaCall&) { return JavaBridge::NewObject("Info"); });
    JavaBridge::OnCall("Info", "getId", [](const jni::JavaCall&) { return engine::Value("ad-id-1"); });
    EXPECT_EQ(AndroidUtility::GetAndroidAdvertiserId(), "ad-id-1");
}

TEST_F(DeviceServicesTest, PurchaseSinksPassThePriceAsTextToFirebaseAndAsANumberToFacebook) {
    auto* startUp = AtFirstSDKInitializeObject::Instance();
    // Both SDKs finish starting over several frames. The assertion stops the test if they never
    // do, since the purchase calls below need them ready.
    ASSERT_TRUE(testsupport::RunAppFramesUntil([&] { return startUp->isFirebaseInitialized() && facebook::FB::IsInitialized(); }));
    // Drops what was recorded during start-up, so the single event found below is the purchase.
    firebase::FirebaseApp::calls().Clear();
    // The price is deliberately not a number: it must arrive at Firebase as the same text,
    // unparsed.
    UAAnalytics::LogFirebasePurchaseEvent("USD", "abc", "tx-1", "pack1");
    const auto events = firebase::FirebaseApp::calls().CallsTo("LogEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].args.at(0), engine::Value("purchase"));
    const auto& parameters = events[0].args.at(1);
    ASSERT_TRUE(parameters.IsTable());
    const std::vector<std::pair<std::string, std::string>> expected{
        {"value", "abc"}, {"currency", "USD"}, {"transaction_id", "tx-1"}, {"item_id", "pack1"}};
    // Has to hold before the loop, which uses the position in the table as an index into the
    // expected list.
    ASSERT_EQ(parameters.AsTable()->size(), expected.size());
    std::size_t i = 0;
    for (const auto& [name, value] : *parameters.AsTable()) {
        // Compared position by position, so the order of the parameters is checked along with
        // their values.
        EXPECT_EQ(name, expected[i].first);
        EXPECT_EQ(value, engine::Value(expected[i].second)) << name;
        ++i;
    }

    UAAnalytics::LogFacebookPurchaseEvent("EUR", "2.5", "pack2");
    const auto purchases = facebook::FB::calls().CallsTo("LogPurchase");
    ASSERT_EQ(purchases.size(), 1u);
    // Facebook gets the price parsed, "2.5" becoming the float 2.5, ahead of the currency.
    EXPECT_EQ(purchases[0].args.at(0), engine::Value(2.5f));
    EXPECT_EQ(purchases[0].args.at(1), engine::Value("EUR"));
}

}  // namespace
