#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/async/Clock.h"

namespace async {

// A timer scheduled on the dispatcher; cancel it with the same value.
struct TimerHandle {
    TimePoint due;
    std::uint64_t id = 0;
    explicit operator bool() const noexcept { return id != 0; }
};

// The main thread's work queue. Work posted from any thread, and timers that fell due,
// run on the main thread when the frame loop pumps the queue once per frame; nothing here
// ever blocks the pumping thread. One exists at a time: the application makes it at start
// and a test makes one per case, on the thread that will pump it.
class Dispatcher {
public:
    explicit Dispatcher(const IClock& clock);
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    static Dispatcher& Current();
    static bool HasCurrent() noexcept;

    const IClock& Clock() const noexcept { return _clock; }
    TimePoint Now() const { return _clock.Now(); }
    bool IsMainThread() const noexcept { return std::this_thread::get_id() == _mainThread; }

    // Any thread. Runs at the next pump.
    void Post(std::function<void()> work);

    // Main thread. Runs `work` at the first pump at or after `due`.
    TimerHandle Schedule(TimePoint due, std::function<void()> work);
    // Main thread. False when the timer already ran or was cancelled.
    bool Cancel(TimerHandle timer);
    std::size_t PendingTimers() const noexcept { return _timers.size(); }
    // When the earliest pending timer falls due, if there is one.
    std::optional<TimePoint> NextDue() const {
        if (_timers.empty())
            return std::nullopt;
        return _timers.begin()->first.first;
    }

    // Main thread, once per frame: the work posted before the call, then the timers due
    // now, in the order they fall due. Work these post or schedule for now waits for the
    // next pump, so a pump always ends. A fault in one item is logged; the rest still run.
    void Pump();

    // Main thread. Blocks until work is posted or `limit` passed; true when work is waiting.
    // For tests and tools that wait on worker threads; the frame loop never calls it.
    bool WaitForPosted(Milliseconds limit);

private:
    const IClock& _clock;
    std::thread::id _mainThread;
    std::mutex _mutex;
    std::condition_variable _posted;
    std::vector<std::function<void()>> _queue;    // guarded by _mutex
    std::vector<std::function<void()>> _running;  // the pump's batch, kept for its capacity
    std::map<std::pair<TimePoint, std::uint64_t>, std::function<void()>> _timers;
    std::uint64_t _nextTimerId = 1;
};

}  // namespace async
