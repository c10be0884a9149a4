/*
 * Reads the system clock as a timestamp and moves the game's time forward, never back, raising the
 * tick event before storing the new time.
 */
#include "progress/records/TimeManager.h"

#include <chrono>
#include <utility>

#include "core/events/EventManager.h"

namespace glimvale {

using Orvek::Extensions::Timestamp;

Timestamp SystemDeviceClock() {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch());
    // Rounds down, not toward zero, so the nanoseconds stay non-negative even before 1970: -0.5 s
    // becomes -1 s and 500'000'000 ns.
    const auto seconds = floor<std::chrono::seconds>(sinceEpoch);
    return Timestamp(seconds.count(), static_cast<std::int32_t>((sinceEpoch - seconds).count()));
}

TimeManager::TimeManager(DeviceClock deviceClock)
    : _deviceClock(std::move(deviceClock)), _currentTimestamp(_deviceClock()) {}

void TimeManager::Tick() {
    const Timestamp now = _deviceClock();
    if (now <= _currentTimestamp)
        return;
    EventManager::TickedForASecond(now);
    _currentTimestamp = now;
}

}  // namespace glimvale
