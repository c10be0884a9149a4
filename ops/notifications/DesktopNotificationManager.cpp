/*
 * Holds the pending notices in a list in memory and mirrors that list to the preferences as JSON,
 * so that it outlives the program. Initialize fills the list from the stored text,
 * SendNotification and ClearScheduledNotifications change it, and Tick hands due entries to the
 * desktop's service and removes them. A change to the list is followed by Keep, which rewrites the
 * stored text whole.
 */
#include "ops/notifications/DesktopNotificationManager.h"

#include <algorithm>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/async/Task.h"
#include "platform/engine/Debug.h"
#include "platform/engine/JsonInput.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/services/DesktopNotices.h"
#include "progress/records/TimeManager.h"

namespace glimvale {

using Orvek::Extensions::DateTime;
using Orvek::Extensions::DateTimeKind;
using Orvek::Extensions::Timestamp;

DesktopNotificationManager::DesktopNotificationManager(services::IDesktopNotices& notices,
                                                       TimeManager& timeManager)
    : _notices(notices), _timeManager(timeManager) {}

void DesktopNotificationManager::Initialize() {
    const std::string kept = engine::PlayerPrefs::GetString(SchedulePlayerPrefsKey);
    if (kept.empty())
        return;
    const Timestamp now = _timeManager.ReadDeviceClock();
    try {
        for (const nlohmann::json& row : engine::ParseJson(kept, engine::OutsideJsonLimits)) {
            const DateTime fireTime(row.at("fireTime").get<std::int64_t>(), DateTimeKind::Local);
            const Timestamp dueAt = Timestamp::FromDateTime(fireTime);
            // An entry due exactly now is dropped as well. The ids are dealt afresh from _nextId,
            // because the stored rows hold none.
            if (dueAt > now)
                _schedule.push_back({{row.at("title").get<std::string>(), row.at("text").get<std::string>(), fireTime},
                                     dueAt, _nextId++});
        }
    } catch (const std::exception& error) {
        // One bad row gives up the whole list, including the good rows already read before it.
        _schedule.clear();
        engine::Debug::LogWarning(std::string("The kept notification schedule cannot be read and is dropped: ") +
                                  error.what());
    }
    // Writes back what is left, so that passed or unreadable rows are not met again at the next
    // start.
    Keep();
}

async::Task<PermissionStatus> DesktopNotificationManager::RequestPermission() {
    return async::FromResult(PermissionStatus::GRANTED);
}

std::optional<NotificationIdentifier> DesktopNotificationManager::SendNotification(
    std::string_view title, std::string_view text, DateTime fireTime) {
    // Only the ticks are taken and the kind is set to Local, whatever the caller passed.
    // Initialize rebuilds the time from stored ticks in the same way, so both paths work out dueAt
    // alike.
    const DateTime local(fireTime.Ticks(), DateTimeKind::Local);
    _schedule.push_back({{std::string(title), std::string(text), local}, Timestamp::FromDateTime(local), _nextId});
    Keep();
    return NotificationIdentifier(_nextId++);
}

void DesktopNotificationManager::ClearScheduledNotifications() {
    if (_schedule.empty())
        return;
    _schedule.clear();
    Keep();
}

std::vector<ScheduledNotification> DesktopNotificationManager::ScheduledNotifications() const {
    std::vector<ScheduledNotification> scheduled;
    scheduled.reserve(_schedule.size());
    for (const Entry& entry : _schedule)
        scheduled.push_back(entry.notification);
    return scheduled;
}

void DesktopNotificationManager::Tick() {
    if (_schedule.empty())
        return;
    // One reading serves the check, the showing and the removal. With a second reading an entry
    // could fall due in between and be removed without having been shown.
    const Timestamp now = _timeManager.GetCurrentTime();
    const auto due = [now](const Entry& entry) { return entry.dueAt <= now; };
    // Without this exit, each frame with a waiting entry would rewrite the preferences.
    if (std::none_of(_schedule.begin(), _schedule.end(), due))
        return;
    for (const Entry& entry : _schedule)
        if (due(entry))
            _notices.Show(entry.notification.title, entry.notification.text);
    std::erase_if(_schedule, due);
    Keep();
}

// The schedule as the preferences keep it: the fire time as local ticks.
void DesktopNotificationManager::Keep() {
    nlohmann::json rows = nlohmann::json::array();
    for (const Entry& entry : _schedule)
        rows.push_back({{"title", entry.notification.title},
                        {"text", entry.notification.text},
                        {"fireTime", entry.notification.fireTime.Ticks()}});
    engine::PlayerPrefs::SetString(SchedulePlayerPrefsKey, rows.dump());
    // A failed save is logged and goes no further, so the callers, Tick among them, carry on with
    // the list in memory.
    try {
        engine::PlayerPrefs::Save();
    } catch (const engine::PlayerPrefsException& failure) {
        engine::Debug::LogWarning(std::string("The notification schedule is kept for this run only: ") +
                                  failure.what());
    }
}

}  // namespace glimvale
