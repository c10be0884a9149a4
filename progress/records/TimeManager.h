#pragma once

#include <functional>

#include "core/extensions/Timestamp.h"
#include "platform/di/Lifecycle.h"

namespace glimvale {

// Reads the device's wall clock. The game reads it only through the time manager, so a test
// hands in a clock of its own.
using DeviceClock = std::function<Orvek::Extensions::Timestamp()>;

// The device's clock as a cloud timestamp.
Orvek::Extensions::Timestamp SystemDeviceClock();

// The game's clock: the device time, read once per frame, that lives and timers count on.
class TimeManager final : public di::ITickable {
public:
    TimeManager() : TimeManager(SystemDeviceClock) {}
    explicit TimeManager(DeviceClock deviceClock);

    // The time read at the last frame (or at creation).
    Orvek::Extensions::Timestamp GetCurrentTime() const { return _currentTimestamp; }
    // The device's time at the call, for checks that must not lag a frame.
    Orvek::Extensions::Timestamp ReadDeviceClock() const { return _deviceClock(); }

    // Once per frame: when the device time has moved on, raises TickedForASecond with the new
    // time and then stores it, so handlers still see the previous frame's time here.
    void Tick() override;

private:
    DeviceClock _deviceClock;
    Orvek::Extensions::Timestamp _currentTimestamp;
};

}  // namespace glimvale
