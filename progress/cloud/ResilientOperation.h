#pragma once

#include <exception>
#include <functional>
#include <utility>

#include "platform/async/Combinators.h"
#include "platform/async/Task.h"
#include "progress/cloud/TimedWaiter.h"

namespace glimvale {

// Repeats an asynchronous operation until it succeeds, pacing the attempts with the
// back-off of TimedWaiter. Faults of the operation are swallowed; with an overall limit,
// the waiter's TimeoutError is the only way it fails. An attempt that ends cancelled
// (OperationCanceledError) ends the operation the same way.
template <class T>
class ResilientOperation {
public:
    using Operation = std::function<async::Task<T>()>;

    explicit ResilientOperation(Operation operation, double timeoutInSeconds = 0.0)
        : _operation(std::move(operation)), _timeoutInSeconds(timeoutInSeconds) {}

    // The operation object must outlive the task.
    async::Task<T> PerformTaskAsync() {
        TimedWaiter waiter("Resilient Operation", _timeoutInSeconds);
        waiter.Start();
        for (;;) {
            async::Task<T> attempt = Attempt();
            co_await async::WhenAny(attempt);  // ends faulted or not, without throwing
            // A cancelled attempt is no failure to retry: the caller asked to stop.
            if (!attempt.IsFaulted() || attempt.IsCanceled())
                co_return attempt.Result();
            co_await waiter.WaitOnceAsync();
        }
    }

private:
    async::Task<T> Attempt() {
        try {
            return _operation();
        } catch (...) {
            return async::Task<T>::FromException(std::current_exception());
        }
    }

    Operation _operation;
    double _timeoutInSeconds;
};

}  // namespace glimvale
