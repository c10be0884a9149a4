/*
 * Checks when work is reported as in progress, by starting routines of known length and stepping
 * the engine frame by frame. Some tests go through the forwarding methods of a component; others
 * build a second WorkMonitor on the same runner to reach its count and records directly.
 */
#include "core/state/WorkMonitor.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace glimvale {
namespace {

using engine::Coroutine;
using engine::Routine;

constexpr float Frame = 0.02f;

// The base's default constructor is protected, so a subclass is needed even with nothing to add.
struct Worker : WorkMonitorableBehaviour {};

Routine Frames(int count) { co_await engine::WaitFrames{count}; }
Routine Instant() { co_return; }

class WorkMonitorTest : public ::testing::Test {
protected:
    // Has to stay first: the initializers below create a game object and then a component on it.
    engine::Engine engine;
    engine::GameObject& object = engine::GameObject::Create("worker");
    Worker& worker = object.AddComponent<Worker>();
};

TEST_F(WorkMonitorTest, BusyUntilEveryRoutineEnded) {
    worker.StartMonitoredCoroutine(Frames(1));
    worker.StartMonitoredCoroutine(Frames(3));
    EXPECT_TRUE(worker.HasWorkInProgress());
    // The one-frame routine has ended and lowered the count from 2 to 1; the other needs a third
    // frame.
    engine.StepFrames(2, Frame);
    EXPECT_TRUE(worker.HasWorkInProgress());
    engine.Step(Frame);
    EXPECT_FALSE(worker.HasWorkInProgress());
}

TEST_F(WorkMonitorTest, RoutineEndingInItsFirstStepIsNoWork) {
    Routine routine = Instant();
    auto id = routine.Id();
    Coroutine handle = worker.StartMonitoredCoroutine(std::move(routine));
    // Non-empty although the routine is over; an empty handle would mean that the runner refused
    // to start it.
    EXPECT_TRUE(handle);
    EXPECT_FALSE(worker.HasWorkInProgress());
    EXPECT_FALSE(worker.IsRunning(id));
    EXPECT_NO_THROW(worker.StopMonitoredCoroutine(handle));
}

TEST_F(WorkMonitorTest, DisabledComponentStartsNothing) {
    worker.SetEnabled(false);
    bool ran = false;
    auto routine = [&]() -> Routine {
        ran = true;
        co_return;
    };
    EXPECT_FALSE(worker.StartMonitoredCoroutine(routine()));
    // Calling the lambda makes the routine but does not run its body, so a refused start leaves
    // this false.
    EXPECT_FALSE(ran);
    EXPECT_FALSE(worker.HasWorkInProgress());
}

TEST_F(WorkMonitorTest, DisablingABusyComponentStopsItsWorkAndStartsFresh) {
    Routine routine = Frames(10);
    auto id = routine.Id();
    worker.StartMonitoredCoroutine(std::move(routine));
    worker.SetEnabled(false);
    worker.SetEnabled(true);
    EXPECT_FALSE(worker.HasWorkInProgress());
    EXPECT_FALSE(worker.IsRunning(id));
}

TEST_F(WorkMonitorTest, StopMonitoredCoroutineDropsTheCountAtOnce) {
    worker.StartMonitoredCoroutine(Frames(10));
    Coroutine second = worker.StartMonitoredCoroutine(Frames(10));
    // Shares the runner with the worker's own monitor but keeps separate records and a separate
    // count.
    WorkMonitor monitor(worker);
    Coroutine direct = monitor.StartMonitoredCoroutine(Frames(10));
    EXPECT_EQ(monitor.GetWorkInProgressCount(), 1);
    monitor.StopMonitoredCoroutine(direct);
    EXPECT_EQ(monitor.GetWorkInProgressCount(), 0);
    worker.StopMonitoredCoroutine(second);
    EXPECT_TRUE(worker.HasWorkInProgress());
    EXPECT_NO_THROW(monitor.StopMonitoredCoroutine(direct)) << "stopped already: nothing to do";
    // Started on the runner directly, so it is running but has no record in the monitor.
    Coroutine foreign = worker.StartCoroutine(Frames(10));
    EXPECT_THROW(monitor.StopMonitoredCoroutine(foreign), std::out_of_range)
        << "a running routine this monitor did not start";
}

TEST_F(WorkMonitorTest, TheTwoStopAllsDifferInWhatTheyForget) {
    WorkMonitor monitor(worker);
    Routine kept = Frames(10);
    auto keptId = kept.Id();
    Coroutine keptHandle = monitor.StartMonitoredCoroutine(std::move(kept));
    monitor.StopAllWorkCoroutines();
    EXPECT_FALSE(monitor.HasWorkInProgress());
    EXPECT_TRUE(monitor.IsRunning(keptId));
    // The count is already 0; the record's cleared working flag keeps its removal from lowering
    // the count again.
    EXPECT_NO_THROW(monitor.StopMonitoredCoroutine(keptHandle));

    Routine forgotten = Frames(10);
    auto forgottenId = forgotten.Id();
    Coroutine forgottenHandle = monitor.StartMonitoredCoroutine(std::move(forgotten));
    monitor.StopAllMonitoredCoroutines();
    EXPECT_FALSE(monitor.IsRunning(forgottenId));
    EXPECT_EQ(monitor.RecordCount(), 0u);
    EXPECT_NO_THROW(monitor.StopMonitoredCoroutine(forgottenHandle));
    // Longer than the 10 frames either routine was to last, so one that had not been stopped would
    // have reached its end.
    engine.StepFrames(12, Frame);
    EXPECT_FALSE(monitor.HasWorkInProgress());
}

// Generation tiles start a monitored routine per piece, for as long as a level is played.
TEST_F(WorkMonitorTest, ARoutineThatEndsLeavesNoRecordAndItsHandleStopsToNoEffect) {
    WorkMonitor monitor(worker);
    std::vector<Coroutine> handles;
    for (int round = 0; round < 50; ++round) {
        // Lengths cycle through 1, 2 and 3 frames, so routines overlap and can end out of starting
        // order: the one of round 47 outlasts that of round 48.
        handles.push_back(monitor.StartMonitoredCoroutine(Frames(1 + round % 3)));
        handles.push_back(monitor.StartMonitoredCoroutine(Instant()));
        engine.Step(Frame);
    }
    engine.StepFrames(3, Frame);
    EXPECT_EQ(monitor.RecordCount(), 0u);
    EXPECT_FALSE(monitor.HasWorkInProgress());
    for (Coroutine handle : handles)
        EXPECT_NO_THROW(monitor.StopMonitoredCoroutine(handle));
    EXPECT_EQ(monitor.RecordCount(), 0u);
}

TEST_F(WorkMonitorTest, SharedRunnerKeepsWorkingAcrossASceneChange) {
    engine::Scene& level = engine.CreateScene("Level");
    engine.SetActiveScene(level);
    // Built while Level is the active scene, so the unload below tests that DontDestroyOnLoad
    // keeps the runner.
    DummyWorkMonitor dummy;
    dummy.CoroutineRunner->StartMonitoredCoroutine(Frames(3));
    engine.UnloadScene(level);
    EXPECT_TRUE(dummy.HasWorkInProgress());
    engine.StepFrames(3, Frame);
    EXPECT_FALSE(dummy.HasWorkInProgress());
}

}  // namespace
}  // namespace glimvale
