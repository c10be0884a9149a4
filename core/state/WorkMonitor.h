#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"

namespace glimvale {

class IWorkMonitorable {
public:
    virtual ~IWorkMonitorable() = default;
    virtual bool HasWorkInProgress() const = 0;
};

class IMonitoredCoroutineManager {
public:
    virtual ~IMonitoredCoroutineManager() = default;
    virtual bool IsRunning(engine::RoutineId coroutine) const = 0;
    virtual engine::Coroutine StartMonitoredCoroutine(engine::Routine coroutine) = 0;
    virtual void StopMonitoredCoroutine(engine::Coroutine monitoringCoroutine) = 0;
    virtual void StopAllMonitoredCoroutines() = 0;
};

// Counts routines as work in progress from their start until the step after
// their end, so the board can tell when it is still. A routine's record goes
// when it ends; a handle whose routine has ended can still be stopped, to no
// effect.
class WorkMonitor final : public IWorkMonitorable, public IMonitoredCoroutineManager {
public:
    explicit WorkMonitor(engine::MonoBehaviour& runner);
    ~WorkMonitor() override;
    WorkMonitor(const WorkMonitor&) = delete;
    WorkMonitor& operator=(const WorkMonitor&) = delete;

    bool HasWorkInProgress() const override { return _workInProgress > 0; }
    bool IsRunning(engine::RoutineId coroutine) const override;
    // Returns the handle of the routine's wrapper, or no handle when the runner
    // refuses to start it.
    engine::Coroutine StartMonitoredCoroutine(engine::Routine coroutine) override;
    // Throws std::out_of_range for a running routine this monitor did not start.
    void StopMonitoredCoroutine(engine::Coroutine monitoringCoroutine) override;
    void StopAllMonitoredCoroutines() override;
    // Stops the running routines but keeps their records, so IsRunning stays
    // true for them and their handles can still be stopped.
    void StopAllWorkCoroutines();
    int GetWorkInProgressCount() const { return _workInProgress; }
    // Routines on record: running ones, and those stopped by StopAllWorkCoroutines.
    std::size_t RecordCount() const { return _records.size(); }

private:
    struct Record {
        engine::Coroutine wrapper;  // set once the wrapper's first step is over
        engine::Coroutine watched;
        engine::RoutineId routine = 0;
        bool working = true;
    };

    engine::Routine Monitor(engine::Routine coroutine, engine::RoutineId id, engine::Coroutine* watched);
    std::vector<Record>::iterator FindWatched(engine::Coroutine watched);
    void Erase(std::vector<Record>::iterator record);
    void StopListed();

    std::vector<Record> _records;
    int _workInProgress = 0;
    engine::MonoBehaviour& _runner;
};

// The base of scene components whose routines count as work (board components,
// tiles, items). Disabling stops the component's work and forgets it; enabling
// again starts from an empty monitor. A subclass that overrides Awake, OnEnable or
// OnDisable calls this class's version from its own.
class WorkMonitorableBehaviour : public engine::MonoBehaviour,
                                 public IWorkMonitorable,
                                 public IMonitoredCoroutineManager {
public:
    bool HasWorkInProgress() const override;
    bool IsRunning(engine::RoutineId coroutine) const override;
    engine::Coroutine StartMonitoredCoroutine(engine::Routine coroutine) override;
    void StopMonitoredCoroutine(engine::Coroutine monitoringCoroutine) override;
    void StopAllMonitoredCoroutines() override;
    void StopAllWorkCoroutines();
    // Routines on record in this component's monitor (see WorkMonitor::RecordCount).
    std::size_t MonitoredRoutineRecordCount() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    WorkMonitorableBehaviour() = default;
    // A copy gets its own monitor when it wakes.
    WorkMonitorableBehaviour(const WorkMonitorableBehaviour& other) : engine::MonoBehaviour(other) {}

private:
    std::unique_ptr<WorkMonitor> _workMonitor;
};

class DummyWorkMonitorBehaviour final : public WorkMonitorableBehaviour {};

// The shared host of routines for services that have no scene object; its
// object survives scene changes.
class DummyWorkMonitor final : public IWorkMonitorable {
public:
    DummyWorkMonitor();
    ~DummyWorkMonitor() override;
    DummyWorkMonitor(const DummyWorkMonitor&) = delete;
    DummyWorkMonitor& operator=(const DummyWorkMonitor&) = delete;

    bool HasWorkInProgress() const override;

    engine::Ref<DummyWorkMonitorBehaviour> CoroutineRunner;
};

}  // namespace glimvale
