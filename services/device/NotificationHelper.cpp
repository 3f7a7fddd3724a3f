/*
 * Schedules and cancels local notifications by id, checking the platform on each call and keeping
 * no state of its own. The id doubles as the Android channel id, so cancelling one notification
 * means deleting its channel, and registering the same id again replaces what was scheduled
 * before.
 */
#include "services/device/NotificationHelper.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/WallClock.h"
#include "platform/sdk/device/AndroidNotificationCenter.h"

namespace {

using engine::RuntimePlatform;
using notifications::AndroidNotificationCenter;

RuntimePlatform Platform() { return engine::Application::platform(); }

}  // namespace

void NotificationHelper::RegisterLocalNotification(const std::string& notificationId, const std::string& title, const std::string& message,
                                                   std::int64_t timeInSeconds) {
    // Returns before the delete below, so a zero time leaves an earlier notification under this id
    // in place.
    if (timeInSeconds == 0) return;
    if (Platform() == RuntimePlatform::Android) {
        // Goes first so that a notification still waiting under this id is dropped with its
        // channel and does not fire beside the new one.
        AndroidNotificationCenter::DeleteNotificationChannel(notificationId);
        notifications::AndroidNotificationChannel channel;
        channel.Id = notificationId;
        channel.Name = engine::Application::productName();
        channel.Importance = notifications::NotificationImportance::Default;
        channel.Description = title;
        // The channel has to exist before SendNotification names it below.
        AndroidNotificationCenter::RegisterNotificationChannel(channel);
        notifications::AndroidNotification notification;
        notification.Title = title;
        notification.Text = message;
        notification.SmallIcon = "icon_0";
        notification.LargeIcon = "icon_1";
        notification.FireTime = engine::WallClock::UtcNow() + std::chrono::seconds(timeInSeconds);
        AndroidNotificationCenter::SendNotification(notification, notificationId);
    } else if (Platform() != RuntimePlatform::IPhonePlayer) {
        engine::Debug::Log("RegisterLocalNotification: " + notificationId + ", " + title + ", " + message + ", after " +
                           std::to_string(timeInSeconds) + " seconds");
    }
}

void NotificationHelper::CancelLocalNotification(const std::string& notificationId) {
    if (Platform() == RuntimePlatform::Android) AndroidNotificationCenter::DeleteNotificationChannel(notificationId);
    else if (Platform() != RuntimePlatform::IPhonePlayer) engine::Debug::Log("CancelLocalNotification: " + notificationId);
}

void NotificationHelper::CancelAllLocalNotifications() {
    // Clears notifications of every id at once and, unlike the single cancel above, does not
    // delete channels.
    if (Platform() == RuntimePlatform::Android) AndroidNotificationCenter::CancelAllNotifications();
    else if (Platform() != RuntimePlatform::IPhonePlayer) engine::Debug::Log("CancelAllLocalNotifications");
}
