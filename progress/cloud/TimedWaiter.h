#pragma once

#include <stdexcept>
#include <string>

#include "platform/async/Clock.h"
#include "platform/async/Task.h"

namespace glimvale {

// A paced operation ran past its overall limit.
class TimeoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Paces retries with an exponential back-off measured from the start: with the defaults
// the n-th retry begins no earlier than 0.1, 0.2, 0.4, 0.8 s ... after the start, and an
// attempt that took longer than its step is retried at once. Once the retry time has
// stopped growing (at its ceiling), attempts begin at least the retry time apart, so an
// operation that keeps failing never spins. Time is the dispatcher's clock.
class TimedWaiter {
public:
    static constexpr double DefaultBackOffFactor = 2.0;
    static constexpr double DefaultRetryTimeInSeconds = 0.1;
    static constexpr double DefaultMaxRetryTimeInSeconds = 300.0;

    explicit TimedWaiter(std::string operationName, double timeoutInSeconds = 0.0);
    // Fails with std::out_of_range for a back-off factor below 1. A time-out of 0 or less
    // means none.
    TimedWaiter(std::string operationName, double backOffFactor, double retryTimeInSeconds,
                double maxRetryTimeInSeconds, double timeoutInSeconds);

    void Start();
    // Waits out the current step and answers true; faults with TimeoutError "Timed waiter
    // has timed out" once the overall limit has passed.
    async::Task<bool> WaitOnceAsync();

    const std::string& OperationName() const { return _operationName; }
    double RetryTimeInSeconds() const { return _retryTimeInSeconds; }

private:
    double SecondsSince(async::TimePoint point) const;

    std::string _operationName;
    double _backOffFactor;
    double _retryTimeInSeconds;
    double _maxRetryTimeInSeconds;
    double _timeoutInSeconds;
    async::TimePoint _startTime{};
    async::TimePoint _lastWaitEnd{};
    bool _retryTimeSettled = false;
};

}  // namespace glimvale
