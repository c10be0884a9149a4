/*
 * Turns focus changes into calls on the device's notification manager. Initialize starts a
 * coroutine whose last step is to subscribe to the focus event; from then on the event handler
 * does the scheduling and the cancelling. Dispose takes the subscription back and, through the
 * shared _alive flag, stops a set-up that is still waiting.
 */
#include "ops/notifications/LocalNotificationManager.h"

#include <chrono>
#include <exception>

#include "core/events/EventManager.h"
#include "ops/crash/CrashlyticsManager.h"
#include "ops/notifications/LaunchTrackerUtility.h"
#include "ops/notifications/NotificationSettings.h"
#include "platform/async/Combinators.h"
#include "platform/engine/Debug.h"
#include "platform/services/Telemetry.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/TimeManager.h"

namespace glimvale {

using Orvek::Extensions::DateTime;
using Orvek::Extensions::LocalTimeZone;

LocalNotificationManager::LocalNotificationManager(LaunchTrackerUtility& launchTrackerUtility,
                                                   INotificationManager& manager,
                                                   const NotificationSettings& notificationSettings,
                                                   Progress& progress, TimeManager& timeManager)
    : _launchTrackerUtility(launchTrackerUtility),
      _manager(manager),
      _notificationSettings(notificationSettings),
      _progress(progress),
      _timeManager(timeManager) {}

LocalNotificationManager::~LocalNotificationManager() {
    // The event holds a pointer to this object, so the subscription must end before the object
    // does. If Dispose has already run, this second call finds _listening false and returns.
    Dispose();
}

void LocalNotificationManager::Initialize() {
    async::FireAndForget(InitializeAsync());
}

async::Task<void> LocalNotificationManager::InitializeAsync() {
    try {
        _manager.Initialize();
    } catch (const std::exception& error) {
        engine::Debug::LogException(error);
        if (services::ICrashReporter* reporter = CrashlyticsManager::Reporter())
            reporter->RecordException(std::current_exception());
        co_return;
    }
    // The coroutine keeps its own share of the flag, because the manager may be destroyed during
    // the wait below. After the wait the flag can still be read, while the members may be gone.
    const auto alive = _alive;
    if (!_launchTrackerUtility.IsFirstLaunch()) {
        co_await _manager.RequestPermission();  // the answer changes nothing here
        if (!*alive)
            co_return;
    }
    EventManager::OnApplicationFocusChanged.Subscribe(
        this, &LocalNotificationManager::ApplicationFocusChangedEventHandler);
    _listening = true;
}

// The flag is cleared before the early return: a set-up waiting for the permission answer has
// _listening still false, and it must not subscribe afterwards.
void LocalNotificationManager::Dispose() {
    *_alive = false;
    if (!_listening)
        return;
    EventManager::OnApplicationFocusChanged.Unsubscribe(
        this, &LocalNotificationManager::ApplicationFocusChangedEventHandler);
    _listening = false;
}

void LocalNotificationManager::ApplicationFocusChangedEventHandler(const ApplicationFocusChangedEventArgs& args) {
    if (args.hasFocus)
        OnApplicationInFocus();
    else
        OnApplicationOutOfFocus();
}

void LocalNotificationManager::ClearDisplayedNotifications() { _manager.ClearDisplayedNotifications(); }
void LocalNotificationManager::ClearScheduledNotifications() { _manager.ClearScheduledNotifications(); }

std::optional<NotificationIdentifier> LocalNotificationManager::SendNotification(std::string_view title,
                                                                                 std::string_view text,
                                                                                 DateTime fireTime) {
    return _manager.SendNotification(title, text, fireTime);
}

async::Task<PermissionStatus> LocalNotificationManager::RequestPermission() {
    return _manager.RequestPermission();
}

DateTime LocalNotificationManager::LocalNow() const {
    return LocalTimeZone::ToLocal(_timeManager.ReadDeviceClock().ToDateTime());
}

bool LocalNotificationManager::NotificationTimeIsAllowed(const DateTime& time) const {
    // Ticks are compared without regard to the kind, so the time passed in must already be local.
    // A time equal to now is allowed.
    if (time.Ticks() < LocalNow().Ticks())
        return false;
    // Only the hour counts: with a maximum of 21, 21:59 is allowed and 22:00 is not. A minimum
    // above the maximum would allow nothing.
    return _notificationSettings.minAllowedHour <= time.Hour() && time.Hour() <= _notificationSettings.maxAllowedHour;
}

std::vector<DateTime> LocalNotificationManager::GetNotificationTimes() const {
    using std::chrono::days;
    using std::chrono::hours;
    const DateTime now = LocalNow();
    // Date() cuts off the time of day, so ReminderHour is counted from midnight. Leaving on the
    // 10th at 20:30 gives the 10th at 22:30, the 11th at 18:00 and the 12th at 18:00; with allowed
    // hours 9 to 21 the first of them is dropped.
    const DateTime candidates[] = {
        now + hours(FirstReminderDelayInHours),
        (now + days(1)).Date() + hours(ReminderHour),
        (now + days(2)).Date() + hours(ReminderHour),
    };
    std::vector<DateTime> times;
    for (const DateTime& time : candidates)
        if (NotificationTimeIsAllowed(time))
            times.push_back(time);
    return times;
}

void LocalNotificationManager::SendLivesFullNotification() {
    if (_progress.Life() == LifeManager::MaxLives)
        return;
    const DateTime full = _progress.GetFullLifeDateTimeLocal();
    // A countdown that ran out while nobody counted would notify at once, or in the past.
    if (full.Ticks() <= LocalNow().Ticks())
        return;
    // NotificationTimeIsAllowed is not asked here, so the allowed hours do not limit this notice:
    // lives that are full at 03:00 are announced at 03:00.
    _manager.SendNotification(LivesFullTitle, GetDefaultNotificationText(), full);
}

void LocalNotificationManager::OnApplicationInFocus() {
    ClearScheduledNotifications();
    ClearDisplayedNotifications();
}

void LocalNotificationManager::OnApplicationOutOfFocus() {
    // The switch is read at each loss of focus and stops both kinds of notice.
    // SendLivesFullNotification does not check it, so a direct call sends regardless.
    if (_progress.NotificationsOff())
        return;
    for (const DateTime& time : GetNotificationTimes())
        _manager.SendNotification(GetDefaultNotificationTitle(), GetDefaultNotificationText(), time);
    SendLivesFullNotification();
}

}  // namespace glimvale
