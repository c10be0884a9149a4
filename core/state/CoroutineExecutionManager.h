#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/state/WorkMonitor.h"
#include "platform/di/Container.h"
#include "platform/engine/Coroutine.h"

namespace glimvale {

struct EventArgsBase;

// A lower value runs first.
enum class CoroutineExecutionPriority : int {
    VeryHigh = 0,
    High = 1,
    Medium = 2,
    Low = 3,
    VeryLow = 4
};

// Plays the sequences that screens want to show as they appear (offers, tutorial steps,
// rewards, meters) one at a time, most urgent first, so they never overlap. They run as
// monitored work on the shared runner of DummyWorkMonitor, which therefore reports work in
// progress while one plays. A change of scene throws away whatever is queued or running.
// Main thread only.
class CoroutineExecutionManager final {
public:
    using Inject = di::Inject<DummyWorkMonitor&>;
    // Makes the routine when its turn comes. It is kept alive until the routine has ended, so
    // a coroutine lambda may use its captures.
    using CoroutineFactory = std::function<engine::Routine()>;

    explicit CoroutineExecutionManager(DummyWorkMonitor& workMonitor);
    ~CoroutineExecutionManager();
    CoroutineExecutionManager(const CoroutineExecutionManager&) = delete;
    CoroutineExecutionManager& operator=(const CoroutineExecutionManager&) = delete;

    // Queues the factory; when nothing is running, its routine starts at once and its first
    // step runs inside this call. Among equal priorities the earlier one runs first. An
    // exception of the factory passes to whoever made it run.
    void Enqueue(CoroutineFactory coroutine, CoroutineExecutionPriority coroutineExecutionPriority);
    // Empties the queue and stops the running routine.
    void ClearAndStopAllCoroutines();
    void SceneChangeEventHandler(const EventArgsBase& args);

    bool IsRunningCoroutine() const { return _runningTicket != 0; }
    std::size_t QueuedCount() const { return _coroutineQueue.size(); }

private:
    struct QueuedCoroutine {
        int priority;
        std::uint64_t arrival;
        CoroutineFactory factory;
    };
    // The heap's order: the entry that should run last compares greatest.
    static bool RunsLater(const QueuedCoroutine& a, const QueuedCoroutine& b);

    void TryStartNext();
    engine::Routine KeepOrder(CoroutineFactory factory, engine::Routine coroutine,
                              std::uint64_t ticket);

    DummyWorkMonitor& _workMonitor;
    std::vector<QueuedCoroutine> _coroutineQueue;  // a min-heap by RunsLater
    // The handle of the routine playing now; empty while idle and while the routine's
    // first step runs.
    engine::Coroutine _currentCoroutine;
    // The run in progress, or 0 when idle. Set before a routine's first step, so an Enqueue
    // from inside that step only queues, and cleared when the routine ends, so a routine
    // that ends within its first step never leaves a stale handle behind.
    std::uint64_t _runningTicket = 0;
    std::uint64_t _stoppedInFirstStep = 0;  // a run stopped before its handle was known
    std::uint64_t _lastTicket = 0;
    std::uint64_t _arrivals = 0;
};

}  // namespace glimvale
