#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdk/standin/StandIn.h"

// Local notifications of the device, as an in-process stand-in that keeps what it was given.
// Main thread only.
namespace notifications {

enum class NotificationImportance { None = 0, Low = 2, Default = 3, High = 4 };

struct AndroidNotificationChannel {
    std::string Id;
    std::string Name;
    NotificationImportance Importance = NotificationImportance::Default;
    std::string Description;
    bool CanBypassDnd = false;
    bool CanShowBadge = false;
    bool EnableLights = false;
    bool EnableVibration = false;
};

struct AndroidNotification {
    std::string Title;
    std::string Text;
    std::string SmallIcon;
    std::string LargeIcon;
    std::chrono::system_clock::time_point FireTime;
};

struct ScheduledNotification {
    int id = 0;
    std::string channelId;
    AndroidNotification notification;
};

class AndroidNotificationCenter {
public:
    // Deleting a channel also removes its notifications.
    static void DeleteNotificationChannel(const std::string& channelId);
    static void RegisterNotificationChannel(const AndroidNotificationChannel& channel);
    // The new notification's id; a channel that is not registered gets nothing (id 0).
    static int SendNotification(const AndroidNotification& notification, const std::string& channelId);
    static void CancelAllNotifications();

    [[nodiscard]] static std::vector<AndroidNotificationChannel> channels();
    [[nodiscard]] static std::vector<ScheduledNotification> scheduled();
    static standin::CallLog& calls();
    static void Reset();
};

enum class PermissionStatus { NotRequested, RequestPending, Allowed, Denied };

// The notification-permission request: pending until the scripted answer arrives (its delay in
// game time), then allowed (Success) or denied (Failure, Cancel). Poll Status() once a frame.
class PermissionRequest {
public:
    PermissionRequest();
    [[nodiscard]] PermissionStatus Status() const;

    static standin::Answer& script();

private:
    double answerAt_ = 0.0;
    standin::Outcome outcome_;
};

}  // namespace notifications
