#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "platform/async/Dispatcher.h"
#include "platform/async/Task.h"
#include "platform/async/testing/ManualClock.h"

namespace async::testing {

// A main thread for one test: a clock moved by hand and the dispatcher pumped by hand.
struct MainThread {
    ManualClock clock;
    Dispatcher dispatcher{clock};

    // Moves the clock by `by` and pumps once.
    void Advance(Milliseconds by) {
        clock.Advance(by);
        dispatcher.Pump();
    }

    // Moves the clock to each pending timer in turn, pumping each time, until `done` holds
    // or `limit` of clock time passed; true when it held.
    bool RunTimersUntil(const std::function<bool()>& done, Milliseconds limit) {
        const TimePoint end = clock.Now() + limit;
        dispatcher.Pump();
        while (!done()) {
            auto due = dispatcher.NextDue();
            if (!due || *due > end)
                return false;
            if (*due > clock.Now())
                clock.Advance(std::chrono::duration_cast<Milliseconds>(*due - clock.Now()));
            dispatcher.Pump();
        }
        return true;
    }

    // Pumps, waiting for worker threads to post, until `done` holds or `limit` of real time
    // passed; the clock does not move. True when it held.
    bool PumpUntil(const std::function<bool()>& done,
                   Milliseconds limit = std::chrono::seconds(20)) {
        return Run(done, limit, false);
    }

    // Runs `task` to its end: pumps, waits for worker threads, and whenever only timers
    // are left moves the clock to the next one. For work that waits either on workers or
    // on timers, not on both at once.
    template <class T>
    bool DriveUntilCompleted(const Task<T>& task, Milliseconds limit = std::chrono::seconds(20)) {
        return RunUntilCompleted(task, limit, true);
    }

    template <class T>
    bool PumpUntilCompleted(const Task<T>& task, Milliseconds limit = std::chrono::seconds(20)) {
        return RunUntilCompleted(task, limit, false);
    }

private:
    // Pumps until `done` holds or `limit` of real time passed, waiting for worker threads to
    // post; with `moveClock`, when nothing was posted and a timer is pending, the clock moves
    // to it instead.
    bool Run(const std::function<bool()>& done, Milliseconds limit, bool moveClock) {
        const auto end = std::chrono::steady_clock::now() + limit;
        dispatcher.Pump();
        while (!done()) {
            if (auto due = moveClock ? dispatcher.NextDue() : std::nullopt;
                due && !dispatcher.WaitForPosted(Milliseconds(0))) {
                if (*due > clock.Now())
                    clock.Advance(std::chrono::duration_cast<Milliseconds>(*due - clock.Now()));
            } else {
                const auto left = end - std::chrono::steady_clock::now();
                if (left <= decltype(left)::zero())
                    return false;
                dispatcher.WaitForPosted(std::chrono::duration_cast<Milliseconds>(left));
            }
            dispatcher.Pump();
        }
        return true;
    }

    template <class T>
    bool RunUntilCompleted(const Task<T>& task, Milliseconds limit, bool moveClock) {
        // A waiter, so that a task ending on a worker posts to the main thread and wakes it.
        task.SharedState()->OnDone([] {});
        return Run([&task] { return task.IsCompleted(); }, limit, moveClock);
    }
};

}  // namespace async::testing
