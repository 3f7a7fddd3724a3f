#pragma once

#include <cstdint>
#include <string>

// Local notifications: on Android through the notification center, on iPhone nothing, on
// other platforms a log line each.
class NotificationHelper {
public:
    NotificationHelper() = delete;

    // Nothing for 0 seconds. On Android the channel of that id is made anew (name: the product
    // name, description: the title, default importance) and the notification is sent on it to
    // fire at local now + timeInSeconds (a negative number lies in the past).
    static void RegisterLocalNotification(const std::string& notificationId, const std::string& title, const std::string& message,
                                          std::int64_t timeInSeconds);
    // Removes the channel and with it its notifications.
    static void CancelLocalNotification(const std::string& notificationId);
    static void CancelAllLocalNotifications();
};
