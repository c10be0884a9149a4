/*
 * Checks the order in which queued routines start and end by having each write into a shared
 * journal, which is then compared with the expected lines. Time moves only when a test steps the
 * engine, so whatever is in the journal before the first step was written inside Enqueue itself.
 * The tests cover urgency and arrival order, routines that end at once, calls made from inside a
 * first step, scene changes, and the lifetime of factories and of the manager.
 */
#include "core/state/CoroutineExecutionManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "platform/engine/Engine.h"

namespace glimvale {
namespace {

using ::testing::ElementsAre;
using Priority = CoroutineExecutionPriority;
using Journal = std::vector<std::string>;

constexpr float Frame = 0.02f;

// Notes its start, plays for `frames` frames (none: it ends in its first step), notes its end.
engine::Routine Play(Journal& journal, std::string name, int frames) {
    // The name is a by-value parameter, so it lives in the coroutine frame across the wait; the
    // journal is only referred to and must outlive the routine.
    journal.push_back(name + " start");
    if (frames > 0)
        co_await engine::WaitFrames{frames};
    journal.push_back(name + " end");
}

class CoroutineExecutionManagerTest : public ::testing::Test {
protected:
    CoroutineExecutionManager::CoroutineFactory Playing(std::string name, int frames) {
        // A plain lambda, not a coroutine: it makes a new Play routine with its own copy of the
        // name when the manager calls it.
        return [this, name, frames] { return Play(journal, name, frames); };
    }

    // Declared first because the constructor of DummyWorkMonitor creates a game object; the
    // manager in turn needs the monitor. Destruction runs the other way, so the engine goes last.
    engine::Engine engine;
    DummyWorkMonitor workMonitor;
    CoroutineExecutionManager manager{workMonitor};
    Journal journal;
};

TEST_F(CoroutineExecutionManagerTest, RunsOneAtATimeMostUrgentFirst) {
    manager.Enqueue(Playing("Medium", 2), Priority::Medium);
    EXPECT_THAT(journal, ElementsAre("Medium start"));  // started within Enqueue
    manager.Enqueue(Playing("Low", 1), Priority::Low);
    manager.Enqueue(Playing("VeryHigh", 1), Priority::VeryHigh);
    EXPECT_TRUE(workMonitor.HasWorkInProgress());

    // Four frames are needed, 2 for Medium and 1 for each of the others; the rest is slack.
    engine.StepFrames(6, Frame);
    EXPECT_THAT(journal, ElementsAre("Medium start", "Medium end", "VeryHigh start", "VeryHigh end",
                                     "Low start", "Low end"));
    EXPECT_FALSE(manager.IsRunningCoroutine());
    EXPECT_FALSE(workMonitor.HasWorkInProgress());
}

TEST_F(CoroutineExecutionManagerTest, EqualPrioritiesRunInArrivalOrder) {
    manager.Enqueue(Playing("first", 1), Priority::High);
    manager.Enqueue(Playing("second", 0), Priority::High);
    manager.Enqueue(Playing("third", 0), Priority::High);
    engine.StepFrames(2, Frame);
    EXPECT_THAT(journal, ElementsAre("first start", "first end", "second start", "second end",
                                     "third start", "third end"));
}

TEST_F(CoroutineExecutionManagerTest, RoutinesEndingInTheirFirstStepNeverStallTheQueue) {
    // Idle: each ends inside its own Enqueue and the queue stays free for the next.
    manager.Enqueue(Playing("A", 0), Priority::Medium);
    manager.Enqueue(Playing("B", 0), Priority::Medium);
    EXPECT_FALSE(manager.IsRunningCoroutine());
    EXPECT_THAT(journal, ElementsAre("A start", "A end", "B start", "B end"));

    // Behind a running one: the instant ones chain straight into the routine after them.
    journal.clear();
    manager.Enqueue(Playing("long", 1), Priority::VeryHigh);
    manager.Enqueue(Playing("C", 0), Priority::High);
    manager.Enqueue(Playing("D", 0), Priority::High);
    manager.Enqueue(Playing("E", 1), Priority::Low);
    // Two frames suffice only if C and D cost none: long ends in the first, E starts in that same
    // frame and ends in the second.
    engine.StepFrames(2, Frame);
    EXPECT_THAT(journal, ElementsAre("long start", "long end", "C start", "C end", "D start",
                                     "D end", "E start", "E end"));
    EXPECT_FALSE(manager.IsRunningCoroutine());

    journal.clear();
    // A run left marked as in progress would make this call queue F without starting it.
    manager.Enqueue(Playing("F", 1), Priority::VeryLow);
    EXPECT_THAT(journal, ElementsAre("F start"));
}

TEST_F(CoroutineExecutionManagerTest, AnEnqueueFromInsideAFirstStepOnlyQueues) {
    auto enqueuing = [this]() -> engine::Routine {
        journal.push_back("outer start");
        // inner outranks outer, yet has to wait: started here, it would put its two lines between
        // outer start and outer end.
        manager.Enqueue(Playing("inner", 0), Priority::VeryHigh);
        journal.push_back("outer end");
        co_return;
    };
    manager.Enqueue(enqueuing, Priority::Low);
    EXPECT_THAT(journal, ElementsAre("outer start", "outer end", "inner start", "inner end"));
    EXPECT_FALSE(manager.IsRunningCoroutine());
}

TEST_F(CoroutineExecutionManagerTest, ASceneChangeStopsTheRunningRoutineAndDropsTheQueue) {
    manager.Enqueue(Playing("running", 3), Priority::Medium);
    // Being more urgent does not interrupt the running routine; this entry waits and is then
    // dropped.
    manager.Enqueue(Playing("queued", 0), Priority::VeryHigh);
    engine.Step(Frame);
    EventManager::SceneChanged();
    EXPECT_EQ(manager.QueuedCount(), 0u);
    EXPECT_FALSE(workMonitor.HasWorkInProgress());
    // Five more frames would carry the routine past its 3, so the missing end line shows that it
    // was stopped and not merely unfinished.
    engine.StepFrames(5, Frame);
    EXPECT_THAT(journal, ElementsAre("running start"));

    manager.Enqueue(Playing("after", 0), Priority::Low);
    EXPECT_THAT(journal, ElementsAre("running start", "after start", "after end"));
}

TEST_F(CoroutineExecutionManagerTest, ASceneChangeInsideAFirstStepStillStopsThatRoutine) {
    auto changing = [this]() -> engine::Routine {
        // The manager learns the routine's handle only after this first step, so the change
        // arrives while there is no handle to stop.
        EventManager::SceneChanged();
        co_await engine::NextFrame{};
        journal.push_back("went on");
    };
    manager.Enqueue(changing, Priority::Medium);
    EXPECT_FALSE(manager.IsRunningCoroutine());
    EXPECT_FALSE(workMonitor.HasWorkInProgress());
    manager.Enqueue(Playing("next", 1), Priority::Medium);  // the queue is free at once
    engine.StepFrames(3, Frame);
    EXPECT_THAT(journal, ElementsAre("next start", "next end"));
}

TEST_F(CoroutineExecutionManagerTest, AFactoryRunsOnlyWhenItsTurnComes) {
    int made = 0;
    manager.Enqueue(Playing("first", 1), Priority::Medium);
    manager.Enqueue(
        [&] {
            ++made;
            return Play(journal, "second", 0);
        },
        Priority::Medium);
    EXPECT_EQ(made, 0);
    engine.Step(Frame);
    EXPECT_EQ(made, 1);
}

TEST_F(CoroutineExecutionManagerTest, ACoroutineLambdaKeepsItsCapturesWhileItRuns) {
    auto name = std::make_shared<std::string>("captured");
    // Captures of a coroutine lambda live in the closure, not in the coroutine frame. After the
    // reset below, only the factory kept by the manager holds the string.
    manager.Enqueue(
        [this, name]() -> engine::Routine {
            co_await engine::WaitFrames{2};
            journal.push_back(*name);
        },
        Priority::Medium);
    name.reset();
    engine.StepFrames(2, Frame);
    EXPECT_THAT(journal, ElementsAre("captured"));
}

TEST_F(CoroutineExecutionManagerTest, AnEndedManagerStopsItsRoutineAndIgnoresSceneChanges) {
    auto scoped = std::make_unique<CoroutineExecutionManager>(workMonitor);
    scoped->Enqueue(Playing("orphan", 2), Priority::Medium);
    // Compared as a difference, because the fixture's own manager listens for scene changes too.
    const std::size_t handlers = EventManager::OnSceneChange.HandlerCount();
    scoped.reset();
    EXPECT_EQ(EventManager::OnSceneChange.HandlerCount(), handlers - 1);
    EXPECT_FALSE(workMonitor.HasWorkInProgress());
    engine.StepFrames(3, Frame);
    EventManager::SceneChanged();
    EXPECT_THAT(journal, ElementsAre("orphan start"));
}

}  // namespace
}  // namespace glimvale
