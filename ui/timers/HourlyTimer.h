#pragma once

#include "platform/di/Container.h"
#include "platform/di/Lifecycle.h"
#include "platform/engine/Coroutine.h"

namespace glimvale {

class DummyWorkMonitor;
class TimeManager;
struct ApplicationFocusChangedEventArgs;

// Announces each full hour (HourlyEventDurationFinish), on which the live events recompute
// their windows. The wait runs on the shared routine host in real time, counted from the
// device clock to its next whole hour; it starts when the service is made, again after each
// announcement, and again whenever the application regains focus, since a desktop that slept
// lets the clock jump past an hour the wait never saw.
class HourlyTimer final : public di::IDisposable {
public:
    using Inject = di::Inject<DummyWorkMonitor&, TimeManager&>;

    HourlyTimer(DummyWorkMonitor& dummyWorkMonitor, TimeManager& timeManager);
    ~HourlyTimer() override;
    HourlyTimer(const HourlyTimer&) = delete;
    HourlyTimer& operator=(const HourlyTimer&) = delete;

    void Dispose() override;

    // Restarts the wait for the next whole hour.
    void StartCountdown();
    // Seconds from the device clock's time now to its next whole hour (never 0).
    double SecondsToNextHour() const;

private:
    engine::Routine StartRoutine();
    void ApplicationFocusChangedEventHandler(const ApplicationFocusChangedEventArgs& args);

    DummyWorkMonitor& _dummyWorkMonitor;
    TimeManager& _timeManager;
    engine::Coroutine _routine;
    bool _subscribed = false;
};

}  // namespace glimvale
