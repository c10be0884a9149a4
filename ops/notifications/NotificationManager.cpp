/*
 * Gives the manager without a device service its two longer methods: a late refusal of the
 * permission, and a send that only records.
 */
#include "ops/notifications/NotificationManager.h"

#include <chrono>

#include "platform/async/Combinators.h"

namespace glimvale {

async::Task<PermissionStatus> DummyNotificationManager::RequestPermission() {
    co_await async::Delay(std::chrono::milliseconds(PermissionAnswerDelayInMilliseconds));
    co_return PermissionStatus::DENIED_AND_DONT_ASK_AGAIN;
}

std::optional<NotificationIdentifier> DummyNotificationManager::SendNotification(
    std::string_view title, std::string_view text, Orvek::Extensions::DateTime fireTime) {
    _scheduled.push_back({std::string(title), std::string(text), fireTime});
    // No platform has named the entry, so there is no identifier; it can be read back through
    // ScheduledNotifications.
    return std::nullopt;
}

}  // namespace glimvale
