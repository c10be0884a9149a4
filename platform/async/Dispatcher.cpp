/*
 * Work from other threads enters through a locked queue, while timers sit in an ordered map that
 * only the pumping thread touches, without a lock. A pump runs the posted batch first and then the
 * due timers, each item through Guarded. The one live dispatcher is found through a file-level
 * pointer.
 */
#include "platform/async/Dispatcher.h"

#include <stdexcept>

#include "platform/engine/Guarded.h"

namespace async {

namespace {
Dispatcher* current = nullptr;
}

Dispatcher::Dispatcher(const IClock& clock) : _clock(clock), _mainThread(std::this_thread::get_id()) {
    // Throwing here leaves `current` on the first dispatcher, as an object whose constructor threw
    // runs no destructor.
    if (current)
        throw std::logic_error("A dispatcher already exists");
    current = this;
}

Dispatcher::~Dispatcher() {
    current = nullptr;
}

Dispatcher& Dispatcher::Current() {
    if (!current)
        throw std::logic_error("No dispatcher exists");
    return *current;
}

bool Dispatcher::HasCurrent() noexcept {
    return current != nullptr;
}

void Dispatcher::Post(std::function<void()> work) {
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(work));
    }
    _posted.notify_one();
}

TimerHandle Dispatcher::Schedule(TimePoint due, std::function<void()> work) {
    TimerHandle timer{due, _nextTimerId++};
    // The id in the key keeps timers with the same due time apart and runs them in the order they
    // were scheduled.
    _timers.emplace(std::pair(timer.due, timer.id), std::move(work));
    return timer;
}

bool Dispatcher::Cancel(TimerHandle timer) {
    return _timers.erase(std::pair(timer.due, timer.id)) > 0;
}

void Dispatcher::Pump() {
    {
        std::lock_guard lock(_mutex);
        // Swapped out so the batch runs without the lock; work that calls Post would otherwise
        // lock the same mutex twice.
        _running.swap(_queue);
    }
    for (auto& work : _running)
        engine::detail::Guarded(work);
    _running.clear();

    if (_timers.empty())
        return;
    const TimePoint now = _clock.Now();
    // If the next id is 8, this is 7: a timer that timer work adds gets 8 or more and is passed
    // over, even when already due.
    const std::uint64_t lastBeforePump = _nextTimerId - 1;
    for (auto it = _timers.begin(); it != _timers.end() && it->first.first <= now;) {
        if (it->first.second > lastBeforePump) {
            ++it;
            continue;
        }
        // Taken out of the map before it runs, so the work may change the map, and cancelling its
        // own timer answers false.
        auto work = std::move(it->second);
        _timers.erase(it);
        engine::detail::Guarded(work);
        // The work may have cancelled or added timers: look again from the front.
        it = _timers.begin();
    }
}

bool Dispatcher::WaitForPosted(Milliseconds limit) {
    std::unique_lock lock(_mutex);
    return _posted.wait_for(lock, limit, [this] { return !_queue.empty(); });
}

}  // namespace async
