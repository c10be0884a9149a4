/*
 * Tracks routines by running each inside a wrapper routine that starts it, records it, waits for
 * its end and then removes the record. A record's working flag says whether it is still part of
 * the count of work in progress, which keeps the count right when stopping and removal happen at
 * different times. Scene components own such a monitor and forward to it once they have been woken
 * or enabled; services without a scene object share one component on a persistent object.
 */
#include "core/state/WorkMonitor.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace glimvale {

using engine::Coroutine;
using engine::Routine;
using engine::RoutineId;

namespace {
// Most components run only a few monitored routines at once.
constexpr std::size_t TypicalRecords = 4;
}  // namespace

WorkMonitor::WorkMonitor(engine::MonoBehaviour& runner) : _runner(runner) { _records.reserve(TypicalRecords); }

WorkMonitor::~WorkMonitor() {
    // Wrappers refer to this monitor; none may outlive it.
    if (auto* scheduler = engine::RoutineScheduler::Current())
        for (const Record& record : _records)
            if (record.wrapper) scheduler->Stop(record.wrapper);
}

bool WorkMonitor::IsRunning(RoutineId coroutine) const {
    return std::any_of(_records.begin(), _records.end(),
                       [&](const Record& record) { return record.routine == coroutine; });
}

std::vector<WorkMonitor::Record>::iterator WorkMonitor::FindWatched(Coroutine watched) {
    return std::find_if(_records.begin(), _records.end(),
                        [&](const Record& record) { return record.watched == watched; });
}

// Needs a valid iterator, not end(). The last record moves into the freed slot, so A, B, C without
// A becomes C, B and order is not kept. A record that StopListed has already counted down is not
// counted down again.
void WorkMonitor::Erase(std::vector<Record>::iterator record) {
    if (record->working) --_workInProgress;
    *record = _records.back();
    _records.pop_back();
}

// The pointer refers to a local of StartMonitoredCoroutine, so it may be written only before the
// first suspension. The routine's own first step runs inside StartCoroutine, before it has a
// record.
Routine WorkMonitor::Monitor(Routine coroutine, RoutineId id, Coroutine* watched) {
    Coroutine handle = _runner.StartCoroutine(std::move(coroutine));
    if (!handle) co_return;
    *watched = handle;  // read by StartMonitoredCoroutine right after this first step
    if (!engine::Engine::Instance().Routines().IsRunning(handle)) co_return;  // ended at once
    // The wrapper's handle is unknown inside its own first step; StartMonitoredCoroutine fills it
    // in afterwards.
    _records.push_back({.wrapper = {}, .watched = handle, .routine = id});
    ++_workInProgress;
    co_await handle;
    // Looked up afresh, since records can move or go during the wait.
    if (auto record = FindWatched(handle); record != _records.end()) Erase(record);
}

Coroutine WorkMonitor::StartMonitoredCoroutine(Routine coroutine) {
    RoutineId id = coroutine.Id();
    Coroutine watched;
    Coroutine wrapper = _runner.StartCoroutine(Monitor(std::move(coroutine), id, &watched));
    // No record is found when the routine ended in its first step; the returned handle is then
    // non-empty but has nothing left to stop.
    if (wrapper && watched)
        if (auto record = FindWatched(watched); record != _records.end()) record->wrapper = wrapper;
    return wrapper;
}

void WorkMonitor::StopMonitoredCoroutine(Coroutine monitoringCoroutine) {
    auto record = std::find_if(_records.begin(), _records.end(), [&](const Record& candidate) {
        return candidate.wrapper == monitoringCoroutine;
    });
    if (record == _records.end()) {
        if (monitoringCoroutine && engine::Engine::Instance().Routines().IsRunning(monitoringCoroutine))
            throw std::out_of_range("The given key was not present in the dictionary.");
        return;  // its routine has ended
    }
    // Copied because Erase overwrites the slot. Erasing first lowers the count before either
    // routine is stopped.
    const Coroutine watched = record->watched;
    Erase(record);
    _runner.StopCoroutine(watched);
    _runner.StopCoroutine(monitoringCoroutine);
}

void WorkMonitor::StopListed() {
    // Each wrapper waits on its routine and is stopped together with it,
    // without taking its removal step.
    for (std::size_t i = 0; i < _records.size(); ++i) {
        // Skips what an earlier call counted down: with two records, one of them already stopped,
        // the count goes from 1 to 0 and not to -1.
        if (!_records[i].working) continue;
        _records[i].working = false;
        --_workInProgress;
        _runner.StopCoroutine(_records[i].watched);
    }
}

void WorkMonitor::StopAllMonitoredCoroutines() {
    // Has to come before the clear, which drops the handles needed to stop the routines and does
    // not touch the count.
    StopListed();
    _records.clear();
}

void WorkMonitor::StopAllWorkCoroutines() { StopListed(); }

// --- WorkMonitorableBehaviour ----------------------------------------------------

bool WorkMonitorableBehaviour::HasWorkInProgress() const {
    return _workMonitor && _workMonitor->HasWorkInProgress();
}

bool WorkMonitorableBehaviour::IsRunning(RoutineId coroutine) const {
    return _workMonitor && _workMonitor->IsRunning(coroutine);
}

Coroutine WorkMonitorableBehaviour::StartMonitoredCoroutine(Routine coroutine) {
    return _workMonitor ? _workMonitor->StartMonitoredCoroutine(std::move(coroutine)) : Coroutine{};
}

void WorkMonitorableBehaviour::StopMonitoredCoroutine(Coroutine monitoringCoroutine) {
    // With no monitor this returns quietly even for a running routine, where WorkMonitor itself
    // would throw.
    if (_workMonitor) _workMonitor->StopMonitoredCoroutine(monitoringCoroutine);
}

void WorkMonitorableBehaviour::StopAllMonitoredCoroutines() {
    if (_workMonitor) _workMonitor->StopAllMonitoredCoroutines();
}

void WorkMonitorableBehaviour::StopAllWorkCoroutines() {
    if (_workMonitor) _workMonitor->StopAllWorkCoroutines();
}

std::size_t WorkMonitorableBehaviour::MonitoredRoutineRecordCount() const {
    return _workMonitor ? _workMonitor->RecordCount() : 0;
}

void WorkMonitorableBehaviour::Awake() {
    // Whichever of Awake and OnEnable comes first creates the monitor; replacing an existing one
    // would lose its records.
    if (!_workMonitor) _workMonitor = std::make_unique<WorkMonitor>(*this);
}

void WorkMonitorableBehaviour::OnEnable() {
    if (!_workMonitor) _workMonitor = std::make_unique<WorkMonitor>(*this);
}

// The monitor is kept for the next enabling (pooled items are enabled again and again).
void WorkMonitorableBehaviour::OnDisable() {
    // Drops the records too; StopAllWorkCoroutines would leave IsRunning true for them after the
    // next enabling.
    if (_workMonitor) _workMonitor->StopAllMonitoredCoroutines();
}

// --- DummyWorkMonitor ----------------------------------------------------------------

DummyWorkMonitor::DummyWorkMonitor() {
    auto& object = engine::GameObject::Create("DummyWorkMonitorCoroutineRunner");
    CoroutineRunner = &object.AddComponent<DummyWorkMonitorBehaviour>();
    object.DontDestroyOnLoad();
}

DummyWorkMonitor::~DummyWorkMonitor() {
    // Destroys the whole object, not just the component, and only while an engine exists, as a
    // long-lived service may end after it.
    if (CoroutineRunner && engine::Engine::HasInstance()) engine::Destroy(CoroutineRunner->gameObject());
}

bool DummyWorkMonitor::HasWorkInProgress() const {
    return CoroutineRunner && CoroutineRunner->HasWorkInProgress();
}

}  // namespace glimvale
