#include "platform/async/AsyncLock.h"

#include <algorithm>
#include <stdexcept>

namespace async {

AsyncLock::~AsyncLock() {
    // Waiters left behind are cancelled: a lock that is gone is never granted, and a wait that
    // never ended would keep its waiting work alive for ever. Their time-outs must not reach
    // the lock either.
    const auto waiters = std::move(_waiters);
    for (const auto& waiter : waiters) {
        if (waiter->timer && Dispatcher::HasCurrent())
            Dispatcher::Current().Cancel(waiter->timer);
        waiter->granted.TrySetCanceled();
    }
}

Task<bool> AsyncLock::WaitAsync(Milliseconds timeout) {
    if (!_held) {
        _held = true;
        return FromResult(true);
    }
    if (timeout == Milliseconds::zero())
        return FromResult(false);
    auto waiter = std::make_shared<Waiter>();
    if (timeout > Milliseconds::zero()) {
        Dispatcher& dispatcher = Dispatcher::Current();
        waiter->timer = dispatcher.Schedule(dispatcher.Now() + timeout,
                                            [this, weak = std::weak_ptr(waiter)] {
                                                if (auto waiting = weak.lock())
                                                    GiveUp(waiting);
                                            });
    }
    _waiters.push_back(waiter);
    return waiter->granted.GetTask();
}

void AsyncLock::GiveUp(const std::shared_ptr<Waiter>& waiter) {
    std::erase(_waiters, waiter);
    waiter->granted.TrySetResult(false);
}

void AsyncLock::Release() {
    if (!_held)
        throw std::logic_error("The lock was released while nobody held it");
    if (_waiters.empty()) {
        _held = false;
        return;
    }
    auto next = std::move(_waiters.front());
    _waiters.pop_front();
    if (next->timer)
        Dispatcher::Current().Cancel(next->timer);
    next->granted.TrySetResult(true);  // still held: by the one let in
}

}  // namespace async
