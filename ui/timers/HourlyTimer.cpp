/*
 * Keeps one coroutine waiting for the device clock's next whole hour and raises the hourly event
 * when the wait ends. Construction and regained focus both go through StartCountdown, which
 * replaces the running wait, and Dispose undoes the subscription and the wait.
 */
#include "ui/timers/HourlyTimer.h"

#include "core/events/EventManager.h"
#include "core/state/WorkMonitor.h"
#include "progress/records/TimeManager.h"

namespace glimvale {

namespace {
constexpr std::int64_t SecondsPerHour = 3600;
}

HourlyTimer::HourlyTimer(DummyWorkMonitor& dummyWorkMonitor, TimeManager& timeManager)
    : _dummyWorkMonitor(dummyWorkMonitor), _timeManager(timeManager) {
    EventManager::OnApplicationFocusChanged.Subscribe(this, &HourlyTimer::ApplicationFocusChangedEventHandler);
    _subscribed = true;
    StartCountdown();
}

HourlyTimer::~HourlyTimer() { Dispose(); }

// May run more than once, since the destructor calls it again: the flag and the cleared handle
// turn a second call into a no-op.
void HourlyTimer::Dispose() {
    if (_subscribed) {
        EventManager::OnApplicationFocusChanged.Unsubscribe(this, &HourlyTimer::ApplicationFocusChangedEventHandler);
        _subscribed = false;
    }
    if (DummyWorkMonitorBehaviour* runner = _dummyWorkMonitor.CoroutineRunner.Get(); runner && _routine)
        runner->StopCoroutine(_routine);
    _routine = {};
}

double HourlyTimer::SecondsToNextHour() const {
    const Orvek::Extensions::Timestamp now = _timeManager.ReadDeviceClock();
    // Rounds down to the hour and adds one, so exactly on the hour the result is a full 3600
    // seconds. At 10:59:30.25 it is 30 - 0.25 = 29.75.
    const std::int64_t nextHour = (now.Seconds() / SecondsPerHour + 1) * SecondsPerHour;
    return static_cast<double>(nextHour - now.Seconds()) - now.Nanoseconds() / 1e9;
}

void HourlyTimer::StartCountdown() {
    DummyWorkMonitorBehaviour* runner = _dummyWorkMonitor.CoroutineRunner.Get();
    if (!runner)
        return;
    // Without this stop, each return of focus would add another loop and the hour would be
    // announced several times.
    if (_routine)
        runner->StopCoroutine(_routine);
    _routine = runner->StartCoroutine(StartRoutine());
}

engine::Routine HourlyTimer::StartRoutine() {
    // Reads the clock afresh on each pass, so a late wake-up does not add up over the hours.
    for (;;) {
        co_await engine::WaitForSecondsRealtime{static_cast<float>(SecondsToNextHour())};
        EventManager::HourlyEventDurationFinish();
    }
}

void HourlyTimer::ApplicationFocusChangedEventHandler(const ApplicationFocusChangedEventArgs& args) {
    if (args.hasFocus)
        StartCountdown();
}

}  // namespace glimvale
