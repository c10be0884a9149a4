/*
 * Each wait aims at a moment, the retry time counted from Start, and sleeps for what is left until
 * then; the retry time is multiplied for the next wait, up to its ceiling. Start must come before
 * the first wait, because the delays and the overall limit are measured from the time it records.
 */
#include "progress/cloud/TimedWaiter.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/async/Combinators.h"
#include "platform/async/Dispatcher.h"

namespace glimvale {

namespace {
// Rounded, so that 300 - 204.8 s waits 95200 ms and not a hair less.
async::Milliseconds WholeMilliseconds(double seconds) {
    return async::Milliseconds(std::llround(seconds * 1000.0));
}
}  // namespace

TimedWaiter::TimedWaiter(std::string operationName, double timeoutInSeconds)
    : TimedWaiter(std::move(operationName), DefaultBackOffFactor, DefaultRetryTimeInSeconds,
                  DefaultMaxRetryTimeInSeconds, timeoutInSeconds) {}

TimedWaiter::TimedWaiter(std::string operationName, double backOffFactor,
                         double retryTimeInSeconds, double maxRetryTimeInSeconds,
                         double timeoutInSeconds)
    : _operationName(std::move(operationName)),
      _backOffFactor(backOffFactor),
      _retryTimeInSeconds(retryTimeInSeconds),
      _maxRetryTimeInSeconds(maxRetryTimeInSeconds),
      _timeoutInSeconds(timeoutInSeconds) {
    if (backOffFactor < 1.0)
        throw std::out_of_range("Backoff factor must be greater than or equal to 1");
}

void TimedWaiter::Start() {
    _startTime = async::Dispatcher::Current().Now();
    _lastWaitEnd = _startTime;
    _retryTimeSettled = false;
}

double TimedWaiter::SecondsSince(async::TimePoint point) const {
    return std::chrono::duration<double>(async::Dispatcher::Current().Now() - point).count();
}

async::Task<bool> TimedWaiter::WaitOnceAsync() {
    const double elapsed = SecondsSince(_startTime);
    double delay = std::max(0.0, _retryTimeInSeconds - elapsed);
    // Measured from the start alone, a retry time that no longer grows would let every
    // later attempt follow the previous one at once.
    if (_retryTimeSettled)
        delay = std::max(delay, _retryTimeInSeconds - SecondsSince(_lastWaitEnd));
    const double next = std::min(_retryTimeInSeconds * _backOffFactor, _maxRetryTimeInSeconds);
    // Tells the next wait that the time has stopped growing: 204.8 to 300 is still growth, 300 to
    // 300 is not. With a factor of 1 it is set by the first wait.
    _retryTimeSettled = next <= _retryTimeInSeconds;
    _retryTimeInSeconds = next;

    // Without a delay there is no suspension, and an attempt that overran its step is followed up
    // in the same call.
    if (const auto wait = WholeMilliseconds(delay); wait > async::Milliseconds::zero())
        co_await async::Delay(wait);
    _lastWaitEnd = async::Dispatcher::Current().Now();
    // Checked after the wait, so with the defaults and quick failures a limit of 1 s ends at 1.6
    // s.
    if (_timeoutInSeconds > 0.0 && SecondsSince(_startTime) > _timeoutInSeconds)
        throw TimeoutError("Timed waiter has timed out");
    co_return true;
}

}  // namespace glimvale
