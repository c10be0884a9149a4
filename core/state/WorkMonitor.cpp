#include "core/state/WorkMonitor.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace glimvale {

using engine::Coroutine;
using engine::Routine;
using engine::RoutineId;

WorkMonitor::WorkMonitor(engine::MonoBehaviour& runner) : _runner(runner) {}

WorkMonitor::~WorkMonitor() {
    // Wrappers refer to this monitor; none may outlive it.
    if (auto* scheduler = engine::RoutineScheduler::Current())
        for (const auto& [wrapper, watched] : _monitoringRoutine2MonitoredRoutine) scheduler->Stop(wrapper);
}

bool WorkMonitor::IsRunning(RoutineId coroutine) const {
    return std::any_of(_coroutine2Routine.begin(), _coroutine2Routine.end(),
                       [&](const auto& entry) { return entry.second == coroutine; });
}

Routine WorkMonitor::Monitor(Routine coroutine, RoutineId id, Coroutine* watched) {
    Coroutine handle = _runner.StartCoroutine(std::move(coroutine));
    if (!handle) co_return;
    *watched = handle;  // read by StartMonitoredCoroutine right after this first step
    _coroutineList.push_back(handle);
    _coroutine2Routine[handle] = id;
    co_await handle;
    _coroutine2Routine.erase(handle);
    if (auto it = std::find(_coroutineList.begin(), _coroutineList.end(), handle); it != _coroutineList.end())
        _coroutineList.erase(it);
}

Coroutine WorkMonitor::StartMonitoredCoroutine(Routine coroutine) {
    RoutineId id = coroutine.Id();
    Coroutine watched;
    Coroutine wrapper = _runner.StartCoroutine(Monitor(std::move(coroutine), id, &watched));
    if (wrapper) {
        bool wrapperRunning = engine::Engine::Instance().Routines().IsRunning(wrapper);
        _monitoringRoutine2MonitoredRoutine[wrapper] = wrapperRunning ? watched : Coroutine{};
    }
    return wrapper;
}

void WorkMonitor::StopMonitoredCoroutine(Coroutine monitoringCoroutine) {
    auto entry = _monitoringRoutine2MonitoredRoutine.find(monitoringCoroutine);
    if (entry == _monitoringRoutine2MonitoredRoutine.end())
        throw std::out_of_range("The given key was not present in the dictionary.");
    Coroutine watched = entry->second;
    _monitoringRoutine2MonitoredRoutine.erase(entry);
    if (watched) _runner.StopCoroutine(watched);
    _runner.StopCoroutine(monitoringCoroutine);
    if (auto it = std::find(_coroutineList.begin(), _coroutineList.end(), watched); it != _coroutineList.end())
        _coroutineList.erase(it);
    _coroutine2Routine.erase(watched);
}

void WorkMonitor::StopListed() {
    // Each wrapper waits on its routine and is stopped together with it,
    // without taking its removal step.
    std::vector<Coroutine> listed;
    listed.swap(_coroutineList);
    for (const Coroutine& handle : listed) _runner.StopCoroutine(handle);
}

void WorkMonitor::StopAllMonitoredCoroutines() {
    StopListed();
    _coroutine2Routine.clear();
    _monitoringRoutine2MonitoredRoutine.clear();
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
    if (_workMonitor) _workMonitor->StopMonitoredCoroutine(monitoringCoroutine);
}

void WorkMonitorableBehaviour::StopAllMonitoredCoroutines() {
    if (_workMonitor) _workMonitor->StopAllMonitoredCoroutines();
}

void WorkMonitorableBehaviour::StopAllWorkCoroutines() {
    if (_workMonitor) _workMonitor->StopAllWorkCoroutines();
}

void WorkMonitorableBehaviour::Awake() { _workMonitor = std::make_unique<WorkMonitor>(*this); }

void WorkMonitorableBehaviour::OnEnable() {
    if (!_workMonitor) _workMonitor = std::make_unique<WorkMonitor>(*this);
}

void WorkMonitorableBehaviour::OnDisable() {
    if (!_workMonitor) return;
    _workMonitor->StopAllWorkCoroutines();
    _workMonitor.reset();
}

// --- DummyWorkMonitor ----------------------------------------------------------------

DummyWorkMonitor::DummyWorkMonitor() {
    auto& object = engine::GameObject::Create("DummyWorkMonitorCoroutineRunner");
    CoroutineRunner = &object.AddComponent<DummyWorkMonitorBehaviour>();
    object.DontDestroyOnLoad();
}

DummyWorkMonitor::~DummyWorkMonitor() {
    if (CoroutineRunner && engine::Engine::HasInstance()) engine::Destroy(CoroutineRunner->gameObject());
}

bool DummyWorkMonitor::HasWorkInProgress() const {
    return CoroutineRunner && CoroutineRunner->HasWorkInProgress();
}

}  // namespace glimvale
