/*
 * Drives the notification, permission, review and share services through scripted outcomes instead
 * of a device. A script gives the outcome and the delay of an operation, and the tests run frames
 * until the answer is due. Channels, scheduled notifications and recorded shares are static, which
 * is why SetUp clears them before each test.
 */
#include <chrono>

#include "platform/sdk/StandInTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/device/AndroidNotificationCenter.h"
#include "platform/sdk/device/NativeShare.h"
#include "platform/sdk/device/ReviewManager.h"

class DeviceServicesTest : public standintest::StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        notifications::AndroidNotificationCenter::Reset();
        review::ReviewManager::Reset();
        nativeshare::NativeShareComponent::shares().Clear();
    }
};

TEST_F(DeviceServicesTest, NotificationChannelsOwnTheirNotifications) {
    using namespace notifications;
    AndroidNotificationCenter::RegisterNotificationChannel({"7", "BattleGame", NotificationImportance::Default, "Daily reward"});
    // A second registration of id 7 replaces the first, so the list still holds one channel, now
    // with the new description.
    AndroidNotificationCenter::RegisterNotificationChannel({"7", "BattleGame", NotificationImportance::Default, "Replaced"});
    ASSERT_EQ(AndroidNotificationCenter::channels().size(), 1u);
    EXPECT_EQ(AndroidNotificationCenter::channels()[0].Description, "Replaced");
    const auto fire = std::chrono::system_clock::now() + std::chrono::seconds(60);
    // A positive id means the notification was scheduled. The unknown channel below gives 0 and
    // adds nothing, which leaves one entry.
    EXPECT_GT(AndroidNotificationCenter::SendNotification({"Daily reward", "Come back", "icon_0", "icon_1", fire}, "7"), 0);
    EXPECT_EQ(AndroidNotificationCenter::SendNotification({"x", "y", "", "", fire}, "unknown"), 0);
    EXPECT_EQ(AndroidNotificationCenter::scheduled().size(), 1u);
    // Removing the channel takes its pending notification along, although that was not cancelled
    // by itself.
    AndroidNotificationCenter::DeleteNotificationChannel("7");
    EXPECT_TRUE(AndroidNotificationCenter::scheduled().empty());
    // Channel 7 is gone, so CancelAllNotifications needs a new channel with a notification of its
    // own to prove anything.
    AndroidNotificationCenter::RegisterNotificationChannel({"8", "BattleGame", NotificationImportance::Default, ""});
    AndroidNotificationCenter::SendNotification({"a", "b", "icon_0", "icon_1", fire}, "8");
    AndroidNotificationCenter::CancelAllNotifications();
    EXPECT_TRUE(AndroidNotificationCenter::scheduled().empty());
}

TEST_F(DeviceServicesTest, PermissionRequestIsPendingUntilItsAnswer) {
    using namespace notifications;
    // Set before the request is made: a refusal that arrives after 0.5 seconds.
    PermissionRequest::script() = {standin::Outcome::Failure, 0.5};
    const PermissionRequest request;
    EXPECT_EQ(request.Status(), PermissionStatus::RequestPending);
    RunFor(0.3);
    EXPECT_EQ(request.Status(), PermissionStatus::RequestPending);
    // The two runs add up to 0.6 seconds, past the delay of 0.5, while the first 0.3 was still
    // short of it.
    RunFor(0.3);
    EXPECT_EQ(request.Status(), PermissionStatus::Denied);
    // A default script has no delay and allows, so the new request below is answered without
    // running a frame.
    PermissionRequest::script() = {};
    EXPECT_EQ(PermissionRequest().Status(), PermissionStatus::Allowed);
}

TEST_F(DeviceServicesTest, ReviewFlowRequestsThenLaunches) {
    using namespace review;
    ReviewManager manager;
    // The delay keeps the request open long enough to see it unfinished before Pump.
    ReviewManager::script().request.delaySeconds = 0.3;
    const auto request = manager.RequestReviewFlow();
    EXPECT_FALSE(request.IsDone());
    ASSERT_TRUE(Pump([&] { return request.IsDone(); }));
    EXPECT_EQ(request.Error(), ReviewErrorCode::NoError);
    // Only the launch is scripted to fail, so its error code must differ from that of the request
    // stage, which has just succeeded.
    ReviewManager::script().launch = {standin::Outcome::Failure};
    // Launching needs the result of a finished request, which is why the test waits for that
    // first.
    const auto launch = manager.LaunchReviewFlow(request.GetResult());
    ASSERT_TRUE(Pump([&] { return launch.IsDone(); }));
    EXPECT_EQ(launch.Error(), ReviewErrorCode::ErrorLaunchingFlow);
    // Replaces the whole request script, so the earlier delay of 0.3 is dropped as well.
    ReviewManager::script().request = {standin::Outcome::Failure};
    const auto refused = manager.RequestReviewFlow();
    ASSERT_TRUE(Pump([&] { return refused.IsDone(); }));
    EXPECT_EQ(refused.Error(), ReviewErrorCode::ErrorRequestingFlow);
}

TEST_F(DeviceServicesTest, ShareComponentsRecordWhatTheyShare) {
    auto* share = engine::GameObject::Create("NativeShareManager")->AddComponent<nativeshare::AndroidNativeShare>();
    share->ShareText("Join me", "Invite");
    share->ShareSingleFile("/data/KRO_ScreenShot.png", std::string(nativeshare::NativeShareComponent::kImageType), "Look", "Share");
    share->ShareMultipleFileOfSameType({"/a", "/b"}, std::string(nativeshare::NativeShareComponent::kFileType), "Files", "Share");
    // The record is shared by the share components and keeps call order, so index 1 is the single
    // file and index 2 the pair.
    const auto shares = nativeshare::NativeShareComponent::shares().Calls();
    ASSERT_EQ(shares.size(), 3u);
    // Arguments are recorded as platform, then content, then type: the image type is args[2], and
    // the two paths form one list in args[1].
    EXPECT_EQ(shares[1].args[2], engine::Value("image/*"));
    EXPECT_EQ(shares[2].args[1].AsList()->size(), 2u);
    EXPECT_EQ(shares[0].args[0], engine::Value("Android"));
}
