#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/extensions/DateTime.h"
#include "platform/async/Task.h"

namespace glimvale {

// The player's answer to the request to show notifications.
enum class PermissionStatus : int { GRANTED = 0, DENIED = 1, DENIED_AND_DONT_ASK_AGAIN = 2 };

// What the device calls a scheduled notification: a number on some platforms, a text on
// others (the number is then -1).
struct NotificationIdentifier {
    explicit NotificationIdentifier(int intId) : IntId(intId) {}
    explicit NotificationIdentifier(std::string stringId) : IntId(-1), StringId(std::move(stringId)) {}

    int IntId;
    std::optional<std::string> StringId;
    bool operator==(const NotificationIdentifier&) const = default;
};

// One notification waiting for its time, as the device keeps it.
struct ScheduledNotification {
    std::string title;
    std::string text;
    Orvek::Extensions::DateTime fireTime;  // local date and time
    bool operator==(const ScheduledNotification&) const = default;
};

// The device side of local notifications: what the platform schedules, shows and cancels.
// The rules of when to remind the player are LocalNotificationManager's. Main thread.
class INotificationManager {
public:
    virtual ~INotificationManager() = default;
    virtual void ClearDisplayedNotifications() = 0;
    virtual void ClearScheduledNotifications() = 0;
    // Throws when the device's service cannot be set up.
    virtual void Initialize() = 0;
    virtual async::Task<PermissionStatus> RequestPermission() = 0;
    // `fireTime` is a local date and time. No identifier where the platform gives none.
    virtual std::optional<NotificationIdentifier> SendNotification(std::string_view title,
                                                                   std::string_view text,
                                                                   Orvek::Extensions::DateTime fireTime) = 0;
    // What is scheduled and not yet shown, in the order it was sent.
    virtual std::vector<ScheduledNotification> ScheduledNotifications() const = 0;
};

// For platforms with no notification service: it keeps the schedule it is given, so tests
// and tools can read it, shows nothing, and answers a permission request after 25 ms with
// DENIED_AND_DONT_ASK_AGAIN.
class DummyNotificationManager final : public INotificationManager {
public:
    static constexpr int PermissionAnswerDelayInMilliseconds = 25;

    void ClearDisplayedNotifications() override {}
    void ClearScheduledNotifications() override { _scheduled.clear(); }
    void Initialize() override {}
    async::Task<PermissionStatus> RequestPermission() override;
    std::optional<NotificationIdentifier> SendNotification(std::string_view title, std::string_view text,
                                                           Orvek::Extensions::DateTime fireTime) override;
    std::vector<ScheduledNotification> ScheduledNotifications() const override { return _scheduled; }

private:
    std::vector<ScheduledNotification> _scheduled;
};

}  // namespace glimvale
