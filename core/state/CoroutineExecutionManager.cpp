#include "core/state/CoroutineExecutionManager.h"

#include <algorithm>
#include <utility>

#include "core/events/EventManager.h"
#include "platform/engine/Engine.h"

namespace glimvale {

CoroutineExecutionManager::CoroutineExecutionManager(DummyWorkMonitor& workMonitor)
    : _workMonitor(workMonitor) {
    EventManager::OnSceneChange.Subscribe(this,
                                          &CoroutineExecutionManager::SceneChangeEventHandler);
}

CoroutineExecutionManager::~CoroutineExecutionManager() {
    EventManager::OnSceneChange.Unsubscribe(this,
                                            &CoroutineExecutionManager::SceneChangeEventHandler);
    // The running routine refers to this manager.
    if (engine::Engine::HasInstance())
        ClearAndStopAllCoroutines();
}

bool CoroutineExecutionManager::RunsLater(const QueuedCoroutine& a, const QueuedCoroutine& b) {
    if (a.priority != b.priority)
        return a.priority > b.priority;
    return a.arrival > b.arrival;
}

void CoroutineExecutionManager::Enqueue(CoroutineFactory coroutine,
                                        CoroutineExecutionPriority coroutineExecutionPriority) {
    _coroutineQueue.push_back(
        {static_cast<int>(coroutineExecutionPriority), ++_arrivals, std::move(coroutine)});
    std::push_heap(_coroutineQueue.begin(), _coroutineQueue.end(), &RunsLater);
    TryStartNext();
}

void CoroutineExecutionManager::TryStartNext() {
    if (_runningTicket != 0 || _coroutineQueue.empty())
        return;
    std::pop_heap(_coroutineQueue.begin(), _coroutineQueue.end(), &RunsLater);
    CoroutineFactory factory = std::move(_coroutineQueue.back().factory);
    _coroutineQueue.pop_back();
    engine::Routine coroutine = factory();

    const std::uint64_t ticket = ++_lastTicket;
    _runningTicket = ticket;
    engine::Coroutine handle;
    if (DummyWorkMonitorBehaviour* runner = _workMonitor.CoroutineRunner.Get())
        handle = runner->StartMonitoredCoroutine(
            KeepOrder(std::move(factory), std::move(coroutine), ticket));
    if (_runningTicket != ticket) {
        // It ended within its first step and handed over, or that step changed the scene.
        if (handle && _stoppedInFirstStep == ticket &&
            engine::Engine::Instance().Routines().IsRunning(handle))
            _workMonitor.CoroutineRunner->StopMonitoredCoroutine(handle);
        return;
    }
    if (!handle) {
        // Refused by the runner: the routine is dropped and the next Enqueue goes on.
        _runningTicket = 0;
        return;
    }
    _currentCoroutine = handle;
}

// `factory` only keeps the captures of a coroutine lambda alive while its routine runs.
engine::Routine CoroutineExecutionManager::KeepOrder([[maybe_unused]] CoroutineFactory factory,
                                                     engine::Routine coroutine,
                                                     std::uint64_t ticket) {
    co_await coroutine;
    if (_runningTicket != ticket)
        co_return;  // stopped from inside its own last step
    _runningTicket = 0;
    _currentCoroutine = {};
    TryStartNext();
}

void CoroutineExecutionManager::ClearAndStopAllCoroutines() {
    _coroutineQueue.clear();
    const engine::Coroutine current = std::exchange(_currentCoroutine, {});
    // Without a handle yet, the routine is inside its first step: it is stopped once that
    // step has returned its handle.
    if (!current && _runningTicket != 0)
        _stoppedInFirstStep = _runningTicket;
    _runningTicket = 0;
    if (!current)
        return;
    DummyWorkMonitorBehaviour* runner = _workMonitor.CoroutineRunner.Get();
    // A runner that was disabled meanwhile has already stopped its work and forgotten it.
    if (runner && engine::Engine::Instance().Routines().IsRunning(current))
        runner->StopMonitoredCoroutine(current);
}

void CoroutineExecutionManager::SceneChangeEventHandler(const EventArgsBase&) {
    ClearAndStopAllCoroutines();
}

}  // namespace glimvale
