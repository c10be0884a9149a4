#pragma once

#include <cstddef>
#include <deque>
#include <memory>

#include "platform/async/Clock.h"
#include "platform/async/Dispatcher.h"
#include "platform/async/Task.h"

namespace async {

// A single-entry lock for asynchronous methods: waiting never blocks the thread, and a
// wait may give up after a time-out. Waiters are let in first come, first served; those
// still waiting when the lock ends fault with OperationCanceledError. Main thread only.
class AsyncLock {
public:
    static constexpr Milliseconds Infinite{-1};

    AsyncLock() = default;
    ~AsyncLock();
    AsyncLock(const AsyncLock&) = delete;
    AsyncLock& operator=(const AsyncLock&) = delete;

    // True once the lock is taken; false when `timeout` passed first (a time-out of 0 only
    // tries). Infinite waits as long as it takes.
    Task<bool> WaitAsync(Milliseconds timeout = Infinite);
    // Lets the next waiter in, or frees the lock. Releasing a free lock is a logic error.
    void Release();

    bool IsHeld() const noexcept { return _held; }
    std::size_t WaitingCount() const noexcept { return _waiters.size(); }

private:
    struct Waiter {
        TaskCompletionSource<bool> granted;
        TimerHandle timer;
    };
    void GiveUp(const std::shared_ptr<Waiter>& waiter);

    std::deque<std::shared_ptr<Waiter>> _waiters;
    bool _held = false;
};

}  // namespace async
