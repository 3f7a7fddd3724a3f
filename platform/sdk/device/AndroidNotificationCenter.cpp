/*
 * Simulates notification channels, scheduled notifications and the permission prompt on one
 * process-wide State, which the static methods and PermissionRequest share. A channel has to be
 * registered before a send to it is kept, and deleting a channel or cancelling takes entries out
 * of the same scheduled list. Operations are logged before they take effect, so a refused send
 * still appears in the call log.
 */
#include "platform/sdk/device/AndroidNotificationCenter.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace notifications {
namespace {

struct State {
    std::vector<AndroidNotificationChannel> channels;
    std::vector<ScheduledNotification> scheduled;
    int nextId = 1;
    standin::CallLog calls;
    standin::Answer permission;
};

// A function-local static is built on first use, so callers do not depend on the initialization
// order of source files.
State& Current() {
    static State state;
    return state;
}

}  // namespace

void AndroidNotificationCenter::DeleteNotificationChannel(const std::string& channelId) {
    auto& s = Current();
    s.calls.Record("DeleteNotificationChannel", {engine::Value(channelId)});
    std::erase_if(s.channels, [&](const auto& channel) { return channel.Id == channelId; });
    std::erase_if(s.scheduled, [&](const auto& item) { return item.channelId == channelId; });
}

void AndroidNotificationCenter::RegisterNotificationChannel(const AndroidNotificationChannel& channel) {
    auto& s = Current();
    s.calls.Record("RegisterNotificationChannel", {engine::Value(channel.Id), engine::Value(channel.Name),
                                                   engine::Value(static_cast<int32_t>(channel.Importance)), engine::Value(channel.Description)});
    // Registering an Id again replaces the old entry and moves it to the end; notifications
    // already scheduled on that channel stay.
    std::erase_if(s.channels, [&](const auto& known) { return known.Id == channel.Id; });
    s.channels.push_back(channel);
}

int AndroidNotificationCenter::SendNotification(const AndroidNotification& notification, const std::string& channelId) {
    auto& s = Current();
    s.calls.Record("SendNotification", {engine::Value(notification.Title), engine::Value(notification.Text), engine::Value(channelId)});
    const bool known = std::any_of(s.channels.begin(), s.channels.end(), [&](const auto& channel) { return channel.Id == channelId; });
    // A refused send uses up no id. Ids start at 1, which leaves 0 free to mean that nothing was
    // scheduled.
    if (!known) return 0;
    const int id = s.nextId++;
    s.scheduled.push_back(ScheduledNotification{id, channelId, notification});
    return id;
}

void AndroidNotificationCenter::CancelAllNotifications() {
    Current().calls.Record("CancelAllNotifications");
    // Channels and nextId survive, so a later notification does not get the id of a cancelled one.
    Current().scheduled.clear();
}

std::vector<AndroidNotificationChannel> AndroidNotificationCenter::channels() { return Current().channels; }
std::vector<ScheduledNotification> AndroidNotificationCenter::scheduled() { return Current().scheduled; }
standin::CallLog& AndroidNotificationCenter::calls() { return Current().calls; }

void AndroidNotificationCenter::Reset() {
    auto& s = Current();
    s.channels.clear();
    s.scheduled.clear();
    s.nextId = 1;
    s.calls.Clear();
    s.permission = standin::Answer{};
}

// Delay and outcome are copied here, so the script must be set before construction, and a later
// change or Reset does not alter this request. With a delay of 2 at game time 10, Status() is
// pending until time 12.
PermissionRequest::PermissionRequest()
    : answerAt_(engine::Time::time() + Current().permission.delaySeconds), outcome_(Current().permission.outcome) {
    Current().calls.Record("PermissionRequest");
}

PermissionStatus PermissionRequest::Status() const {
    if (engine::Time::time() < answerAt_) return PermissionStatus::RequestPending;
    return outcome_ == standin::Outcome::Success ? PermissionStatus::Allowed : PermissionStatus::Denied;
}

standin::Answer& PermissionRequest::script() { return Current().permission; }

}  // namespace notifications
