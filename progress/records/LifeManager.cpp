#include "progress/records/LifeManager.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "core/extensions/TimestampExtensions.h"
#include "progress/records/Progress.h"
#include "progress/records/TimeManager.h"

namespace glimvale {

namespace {

// Whole seconds from `from` to `to`, cut toward zero.
std::int64_t WholeSecondsBetween(Orvek::Extensions::Timestamp from,
                                 Orvek::Extensions::Timestamp to) {
    return std::chrono::duration_cast<std::chrono::seconds>(Orvek::Extensions::Minus(to, from))
        .count();
}

}  // namespace

LifeManager::LifeManager(TimeManager& timeManager, Progress& playerProgress)
    : _timeManager(timeManager), _playerProgress(playerProgress) {}

bool LifeManager::InfiniteLifeIsActive() const {
    const auto& bonus = _playerProgress.InfiniteLifeBonus();
    return bonus && bonus->BonusIsActive(_timeManager.ReadDeviceClock());
}

bool LifeManager::IsLifeFull() const {
    return _playerProgress.Life() > MaxLives - 1;
}

std::int64_t LifeManager::GetRemainingLifeReplenishTimeInSeconds() const {
    return ReplenishTimeInSeconds -
           WholeSecondsBetween(_playerProgress.LifeCountdownStartTimestamp(),
                               _timeManager.GetCurrentTime());
}

std::string LifeManager::GetLifeCountdownText() const {
    const std::int64_t remaining =
        InfiniteLifeIsActive()
            ? WholeSecondsBetween(_timeManager.GetCurrentTime(),
                                  _playerProgress.InfiniteLifeBonus()->EndTimestamp)
            : GetRemainingLifeReplenishTimeInSeconds();
    // An overdue life shows as 00:00 rather than as a negative time.
    const std::int64_t seconds = std::max<std::int64_t>(remaining, 0);
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds % 3600 / 60;

    char text[48];
    if (hours > 0) {
        std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, hours, minutes,
                      seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64, minutes, seconds % 60);
    }
    return text;
}

}  // namespace glimvale
