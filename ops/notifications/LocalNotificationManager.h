#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/extensions/DateTime.h"
#include "ops/notifications/NotificationManager.h"
#include "platform/async/Task.h"
#include "platform/di/Container.h"
#include "platform/di/Lifecycle.h"

namespace glimvale {

struct ApplicationFocusChangedEventArgs;
struct NotificationSettings;
class LaunchTrackerUtility;
class Progress;
class TimeManager;

// The rules of local notifications. Leaving the game (focus lost) schedules reminders to come
// back at three moments of the next two days, each only within the allowed hours, and a
// notice at the moment the lives are full again; coming back (focus gained) cancels every
// scheduled and shown notification. The device side is the bound INotificationManager.
//
// Times are local, read from the time manager's device clock. A reminder at a time already
// past, or outside minAllowedHour..maxAllowedHour (both included), is left out; so is the
// lives-full notice when the lives are full or their full time is not in the future.
class LocalNotificationManager final : public di::IInitializable, public di::IDisposable {
public:
    static constexpr std::string_view LivesFullTitle = "Your lives are full!";
    static constexpr int ReminderHour = 18;
    static constexpr int FirstReminderDelayInHours = 2;

    using Inject = di::Inject<LaunchTrackerUtility&, INotificationManager&, const NotificationSettings&,
                              Progress&, TimeManager&>;
    LocalNotificationManager(LaunchTrackerUtility& launchTrackerUtility, INotificationManager& manager,
                             const NotificationSettings& notificationSettings, Progress& progress,
                             TimeManager& timeManager);
    ~LocalNotificationManager() override;
    LocalNotificationManager(const LocalNotificationManager&) = delete;
    LocalNotificationManager& operator=(const LocalNotificationManager&) = delete;

    // Starts the set-up and returns: the device's manager is initialised (a failure is
    // logged, reported as non-fatal and ends the set-up, without focus handling), the
    // permission is asked on every launch but the first, then focus changes are heard.
    void Initialize() override;
    void Dispose() override;

    void ClearDisplayedNotifications();
    void ClearScheduledNotifications();
    std::optional<NotificationIdentifier> SendNotification(std::string_view title, std::string_view text,
                                                           Orvek::Extensions::DateTime fireTime);
    async::Task<PermissionStatus> RequestPermission();

    // In two hours, tomorrow at 18:00 and the day after at 18:00, those allowed only.
    std::vector<Orvek::Extensions::DateTime> GetNotificationTimes() const;
    bool NotificationTimeIsAllowed(const Orvek::Extensions::DateTime& time) const;
    static std::string_view GetDefaultNotificationTitle() { return "Dovra"; }
    static std::string_view GetDefaultNotificationText() { return "Come back and play!"; }
    void SendLivesFullNotification();

    void OnApplicationInFocus();
    void OnApplicationOutOfFocus();

    // Whether focus changes are heard (the set-up has finished).
    bool IsListening() const { return _listening; }

private:
    async::Task<void> InitializeAsync();
    void ApplicationFocusChangedEventHandler(const ApplicationFocusChangedEventArgs& args);
    Orvek::Extensions::DateTime LocalNow() const;

    LaunchTrackerUtility& _launchTrackerUtility;
    INotificationManager& _manager;
    const NotificationSettings& _notificationSettings;
    Progress& _progress;
    TimeManager& _timeManager;
    bool _listening = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace glimvale
