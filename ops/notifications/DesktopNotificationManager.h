#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/extensions/Timestamp.h"
#include "ops/notifications/NotificationManager.h"
#include "platform/di/Container.h"
#include "platform/di/Lifecycle.h"

namespace services {
class IDesktopNotices;
}

namespace glimvale {

class TimeManager;

// Local notifications on a desktop. Its notification service shows a notice now and cannot
// schedule one, nor wake a program that has ended, so this manager keeps the schedule
// itself: while the game runs (in the background too), each frame shows the notices whose
// time has come through the desktop's service, and the schedule is kept in the preferences
// ("NotificationSchedule") for the next start. Notices whose time passed while the game was
// closed are dropped at that start: the player is back. A desktop asks no permission, so the
// request is granted at once; shown notices stay with the desktop, so clearing the displayed
// ones does nothing. Main thread.
class DesktopNotificationManager final : public INotificationManager, public di::ITickable {
public:
    static constexpr std::string_view SchedulePlayerPrefsKey = "NotificationSchedule";

    using Inject = di::Inject<services::IDesktopNotices&, TimeManager&>;
    DesktopNotificationManager(services::IDesktopNotices& notices, TimeManager& timeManager);

    void ClearDisplayedNotifications() override {}
    void ClearScheduledNotifications() override;
    // Reads the kept schedule.
    void Initialize() override;
    async::Task<PermissionStatus> RequestPermission() override;
    std::optional<NotificationIdentifier> SendNotification(std::string_view title, std::string_view text,
                                                           Orvek::Extensions::DateTime fireTime) override;
    std::vector<ScheduledNotification> ScheduledNotifications() const override;

    // Shows what is due at the frame's time.
    void Tick() override;

private:
    struct Entry {
        ScheduledNotification notification;
        Orvek::Extensions::Timestamp dueAt;
        int id = 0;
    };

    void Keep();

    services::IDesktopNotices& _notices;
    TimeManager& _timeManager;
    std::vector<Entry> _schedule;
    int _nextId = 1;
};

}  // namespace glimvale
