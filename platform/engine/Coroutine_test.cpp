/*
 * Drives the scheduler through a real Engine and checks at which frame, and in which order,
 * routines start, resume, end and are stopped. A test starts coroutines on a Runner, advances time
 * with Step or StepFrames, and compares a trace whose entries carry the frame they were written
 * in. The frame count is 0 until the first step, so work done inside the first StartCoroutine
 * calls shows as @0. Simple waits share one table-driven test; nesting, handles, stopping,
 * ownership, exceptions and parking have their own. A coroutine lambda reads its captures from the
 * closure object, not from its frame, so the closures are named locals that must outlive the last
 * resumption.
 */
#include "platform/engine/Coroutine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {

constexpr float Frame = 0.02f;

struct Runner : MonoBehaviour {};

class RoutineTest : public ::testing::Test {
protected:
    // Declared first, so it exists before the object and runner are made and is destroyed after
    // the trace. A scope guard that writes to the trace must therefore have run before the test
    // ends.
    Engine engine;
    LogCapture log;
    GameObject& object = GameObject::Create("runner");
    Runner& runner = object.AddComponent<Runner>();
    std::vector<std::string> trace;

    void Mark(const std::string& what) { trace.push_back(what + "@" + std::to_string(Time::frameCount())); }
};

TEST_F(RoutineTest, FirstStepRunsInsideStart) {
    auto routine = [this]() -> Routine {
        Mark("first");
        co_await NextFrame{};
        Mark("second");
    };
    Coroutine handle = runner.StartCoroutine(routine());
    ASSERT_TRUE(handle);
    // Start steps the new run before it returns, so the entry is there before any frame has
    // passed.
    EXPECT_EQ(trace, (std::vector<std::string>{"first@0"}));
    EXPECT_TRUE(engine.Routines().IsRunning(handle));
    engine.Step(Frame);
    EXPECT_EQ(trace, (std::vector<std::string>{"first@0", "second@1"}));
    EXPECT_FALSE(engine.Routines().IsRunning(handle));
}

// Each wait resumes at a fixed frame; the table gives the frame of resumption
// for a wait that starts at frame 0 with 0.02 s frames.
struct WaitCase {
    const char* name;
    // A plain function has no closure to keep alive; the pointer is copied into the coroutine
    // frame, and the int it points to must outlive the wait.
    Routine (*make)(int* resumedAt);
    int expectedFrame;
};

Routine AfterNextFrame(int* at) {
    co_await NextFrame{};
    *at = Time::frameCount();
}
Routine AfterThreeFrames(int* at) {
    co_await WaitFrames{3};
    *at = Time::frameCount();
}
// The time is already reached at frame 0, but the scheduler also asks for a frame later than the
// one that began the wait, which gives 1.
Routine AfterZeroSeconds(int* at) {
    co_await WaitForSeconds{0.0f};
    *at = Time::frameCount();
}
Routine AfterTenthSecond(int* at) {
    // Taken as doubles, five frames of 0.02f make about 0.0999999978, just short of 0.1f at about
    // 0.1000000015. Resuming at frame 5 and not 6 leans on the scheduler's TimeTolerance.
    co_await WaitForSeconds{0.1f};
    *at = Time::frameCount();
}
Routine AfterRealtimeTenth(int* at) {
    co_await WaitForSecondsRealtime{0.1f};
    *at = Time::frameCount();
}
Routine AfterFixedUpdate(int* at) {
    // Woken by the fixed-step batch, not by the frame scan, so the expected frame 1 needs a
    // physics step to fall within the first 0.02 s frame.
    co_await WaitForFixedUpdate{};
    *at = Time::frameCount();
}
Routine UntilAlreadyTrue(int* at) {
    co_await WaitUntil{[] { return true; }};
    *at = Time::frameCount();
}
Routine WhileAlreadyFalse(int* at) {
    co_await WaitWhile{[] { return false; }};
    *at = Time::frameCount();
}

class WaitFrameTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitFrameTest, ResumesAtExpectedFrame) {
    // No frame has this number, so a wait that never resumed cannot pass for one that resumed at
    // frame 0.
    int resumedAt = -1;
    runner.StartCoroutine(GetParam().make(&resumedAt));
    EXPECT_EQ(resumedAt, -1) << "no wait resumes inside the step that awaits it";
    // Ten steps go past the longest wait in the table, which ends at frame 5, so a late resumption
    // is reported with its real frame.
    engine.StepFrames(10, Frame);
    EXPECT_EQ(resumedAt, GetParam().expectedFrame);
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitFrameTest,
                         ::testing::Values(WaitCase{"NextFrame", AfterNextFrame, 1},
                                           WaitCase{"ThreeFrames", AfterThreeFrames, 3},
                                           WaitCase{"ZeroSeconds", AfterZeroSeconds, 1},
                                           WaitCase{"TenthSecond", AfterTenthSecond, 5},
                                           WaitCase{"RealtimeTenth", AfterRealtimeTenth, 5},
                                           WaitCase{"FixedUpdate", AfterFixedUpdate, 1},
                                           WaitCase{"UntilTrue", UntilAlreadyTrue, 1},
                                           WaitCase{"WhileFalse", WhileAlreadyFalse, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, SecondsFollowScaledTimeAndRealtimeIgnoresIt) {
    int scaled = -1, real = -1;
    // At half scale a 0.02 s frame adds 0.01 s of scaled time, so 0.1 s takes ten frames, while
    // real time still gets there in five.
    Time::SetTimeScale(0.5f);
    runner.StartCoroutine(AfterTenthSecond(&scaled));
    runner.StartCoroutine(AfterRealtimeTenth(&real));
    engine.StepFrames(12, Frame);
    EXPECT_EQ(real, 5);
    EXPECT_EQ(scaled, 10);
}

TEST_F(RoutineTest, NestedRoutineStartsAtOnceAndParentResumesInSameFrame) {
    auto child = [this]() -> Routine {
        Mark("child start");
        co_await NextFrame{};
        Mark("child end");
    };
    auto parent = [this, child]() -> Routine {
        Mark("parent start");
        // Child and parent share one run: awaiting makes the child its leaf, and the child's final
        // suspend hands control straight back to the parent. The temporary Routine owns the
        // child's frame until this statement ends.
        co_await child();
        Mark("parent resumed");
    };
    runner.StartCoroutine(parent());
    EXPECT_EQ(trace, (std::vector<std::string>{"parent start@0", "child start@0"}));
    engine.Step(Frame);
    EXPECT_EQ(trace, (std::vector<std::string>{"parent start@0", "child start@0", "child end@1",
                                                "parent resumed@1"}));
}

TEST_F(RoutineTest, AwaitingAHandleResumesRightAfterItEnds) {
    auto worker = [this]() -> Routine {
        co_await WaitFrames{2};
        Mark("worker end");
    };
    Coroutine work = runner.StartCoroutine(worker());
    auto waiter = [this, work]() -> Routine {
        // This waiter is a run of its own, linked into the worker's waiter list. The frame scan
        // passes it over; the worker's Finish steps it, hence the same frame 2.
        co_await work;
        Mark("waiter");
    };
    runner.StartCoroutine(waiter());
    engine.StepFrames(3, Frame);
    EXPECT_EQ(trace, (std::vector<std::string>{"worker end@2", "waiter@2"}));
}

// Waiters resume in the order they began to wait; one stopped meanwhile leaves the others'
// order alone and is never resumed.
TEST_F(RoutineTest, WaitersResumeInTheOrderTheyWaitedAndAStoppedOneDropsOut) {
    auto worker = [this]() -> Routine {
        co_await WaitFrames{2};
        Mark("worker end");
    };
    Coroutine work = runner.StartCoroutine(worker());
    // The name is taken by value so that the coroutine frame holds its own string; a reference
    // would dangle once the call that started the routine was over.
    auto waiter = [this, work](std::string name) -> Routine {
        co_await work;
        Mark(name);
    };
    std::vector<Coroutine> waiters;
    for (const char* name : {"first", "second", "third", "fourth"})
        waiters.push_back(runner.StartCoroutine(waiter(name)));
    // Takes a run out of the middle of the waiter list: its neighbours, first and third, are
    // linked to each other.
    runner.StopCoroutine(waiters[1]);
    engine.StepFrames(3, Frame);
    EXPECT_EQ(trace, (std::vector<std::string>{"worker end@2", "first@2", "third@2", "fourth@2"}));
}

// More routines at once than the scheduler keeps room for at its start, each waiting on the
// one before it: every one runs, in order, and a later start reuses what they held.
TEST_F(RoutineTest, AChainLongerThanTheFirstStorageRunsThroughAndTheStorageIsReused) {
    // The scheduler starts with one block of 256 runs, so 700 at once make it add two more, for
    // 768.
    constexpr int ChainLength = 700;
    std::vector<int> order;
    auto link = [&order](int index, Coroutine previous) -> Routine {
        if (previous)
            co_await previous;
        else
            co_await NextFrame{};
        order.push_back(index);
    };
    Coroutine previous;
    for (int i = 0; i < ChainLength; ++i)
        previous = runner.StartCoroutine(link(i, previous));
    EXPECT_EQ(engine.Routines().RunningCount(), std::size_t(ChainLength));
    // The frame scan resumes link 0 alone. Its Finish steps link 1, whose Finish steps link 2, and
    // so on, so the whole chain ends within this one step, in calls nested as deep as the chain is
    // long.
    engine.Step(Frame);
    ASSERT_EQ(order.size(), std::size_t(ChainLength));
    for (int i = 0; i < ChainLength; ++i)
        ASSERT_EQ(order[std::size_t(i)], i);
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
    // Takes a run from the free list under a new start number, so a handle to the routine that
    // held that storage before no longer matches it.
    Coroutine later = runner.StartCoroutine(link(ChainLength, {}));
    EXPECT_TRUE(engine.Routines().IsRunning(later));
    engine.Step(Frame);
    EXPECT_EQ(order.back(), ChainLength);
}

TEST_F(RoutineTest, AwaitingAnEndedHandleGoesOnAtOnce) {
    auto instant = []() -> Routine { co_return; };
    Coroutine ended = runner.StartCoroutine(instant());
    // Start builds the handle before the first step, because finishing sets the run's id back to
    // 0.
    ASSERT_TRUE(ended) << "a routine that ends in its first step still gets a handle";
    EXPECT_FALSE(engine.Routines().IsRunning(ended));
    auto waiter = [this, ended]() -> Routine {
        co_await ended;
        Mark("went on");
    };
    runner.StartCoroutine(waiter());
    EXPECT_EQ(trace, (std::vector<std::string>{"went on@0"}));
}

TEST_F(RoutineTest, PredicateIsFirstTestedAtTheNextFrameStep) {
    int tests = 0;
    bool open = false;
    auto routine = [&]() -> Routine {
        // The scheduler keeps a pointer to this predicate, which stays valid because the awaited
        // object lives in the suspended coroutine frame.
        co_await WaitUntil{[&] {
            ++tests;
            return open;
        }};
        Mark("open");
    };
    runner.StartCoroutine(routine());
    EXPECT_EQ(tests, 0);
    engine.Step(Frame);
    // The wait began at frame 0, so frame 1 makes the first test. It finds false, and the routine
    // stays suspended until the test at frame 2.
    EXPECT_EQ(tests, 1);
    open = true;
    engine.Step(Frame);
    EXPECT_EQ(trace, (std::vector<std::string>{"open@2"}));
}

TEST_F(RoutineTest, StopTakesEffectAtOnceAndRunsScopeGuards) {
    struct Guard {
        std::vector<std::string>* trace;
        ~Guard() { trace->push_back("cleanup"); }
    };
    auto routine = [this]() -> Routine {
        Guard guard{&trace};
        co_await WaitFrames{5};
        Mark("never");
    };
    Coroutine handle = runner.StartCoroutine(routine());
    engine.Step(Frame);
    // Stopping a suspended routine destroys its frame inside this call, so the guard's entry is in
    // the trace before the next line, with no step needed.
    runner.StopCoroutine(handle);
    EXPECT_EQ(trace, (std::vector<std::string>{"cleanup"}));
    EXPECT_FALSE(engine.Routines().IsRunning(handle));
    runner.StopCoroutine(handle);  // stopping an ended routine does nothing
    engine.StepFrames(6, Frame);
    EXPECT_EQ(trace.size(), 1u);
}

TEST_F(RoutineTest, RoutineStoppingItselfFinishesItsStepAndNeverResumes) {
    Coroutine self;
    auto routine = [&]() -> Routine {
        // The first step runs before StartCoroutine has returned, when self is still empty.
        // Waiting a frame lets the routine stop itself through a real handle.
        co_await NextFrame{};
        runner.StopCoroutine(self);
        Mark("rest of step");
        // The stop only set a flag, as the run was executing. Control returns to the scheduler
        // here, which sees the flag and destroys the frame.
        co_await NextFrame{};
        Mark("never");
    };
    self = runner.StartCoroutine(routine());
    engine.StepFrames(3, Frame);
    EXPECT_EQ(trace, (std::vector<std::string>{"rest of step@1"}));
    EXPECT_FALSE(engine.Routines().IsRunning(self));
}

TEST_F(RoutineTest, StoppingAWaitedRoutineStopsItsWaiter) {
    auto worker = []() -> Routine { co_await WaitFrames{10}; };
    Coroutine work = runner.StartCoroutine(worker());
    auto waiter = [this, work]() -> Routine {
        co_await work;
        Mark("waiter");
    };
    Coroutine wait = runner.StartCoroutine(waiter());
    runner.StopCoroutine(work);
    EXPECT_FALSE(engine.Routines().IsRunning(wait));
    engine.StepFrames(12, Frame);
    EXPECT_TRUE(trace.empty());
}

TEST_F(RoutineTest, DisabledOrInactiveComponentStartsNothing) {
    int steps = 0;
    auto routine = [&]() -> Routine {
        ++steps;
        co_return;
    };
    runner.SetEnabled(false);
    EXPECT_FALSE(runner.StartCoroutine(routine()));
    // Enabled again first, so that the second refusal can come only from the inactive object.
    runner.SetEnabled(true);
    object.SetActive(false);
    EXPECT_FALSE(runner.StartCoroutine(routine()));
    EXPECT_EQ(steps, 0);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheOwnerStopsItsRoutines) {
    auto ticker = [this](std::string name) -> Routine {
        // Endless on purpose: nothing but a stop from outside can end this routine.
        for (;;) {
            co_await NextFrame{};
            Mark(name);
        }
    };
    Coroutine first = runner.StartCoroutine(ticker("a"));
    engine.Step(Frame);
    object.SetActive(false);
    EXPECT_FALSE(engine.Routines().IsRunning(first));
    // Activating the object again does not revive the stopped routine, so "a" has no entry after
    // frame 1.
    object.SetActive(true);
    Coroutine second = runner.StartCoroutine(ticker("b"));
    engine.Step(Frame);
    Destroy(object);
    engine.Step(Frame);  // destroyed at the end of this frame, after its routine ran
    engine.StepFrames(2, Frame);
    EXPECT_FALSE(engine.Routines().IsRunning(second));
    EXPECT_EQ(trace, (std::vector<std::string>{"a@1", "b@2", "b@3"}));
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutinesRunning) {
    auto routine = [this]() -> Routine {
        co_await NextFrame{};
        Mark("ran");
    };
    runner.StartCoroutine(routine());
    runner.SetEnabled(false);
    engine.Step(Frame);
    EXPECT_EQ(trace, (std::vector<std::string>{"ran@1"}));
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineIsLoggedAndParentResumes) {
    auto failing = []() -> Routine {
        // Puts the throw in a step resumed by the frame loop instead of inside StartCoroutine.
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    auto parent = [this, failing]() -> Routine {
        // The child's promise logs the exception and then ends like any other routine, so nothing
        // is rethrown here and the parent cannot tell that the child failed.
        co_await failing();
        Mark("parent resumed");
    };
    Coroutine handle = runner.StartCoroutine(parent());
    engine.Step(Frame);
    EXPECT_EQ(trace, (std::vector<std::string>{"parent resumed@1"}));
    EXPECT_FALSE(engine.Routines().IsRunning(handle));
    EXPECT_EQ(log.Messages(LogType::Exception), (std::vector<std::string>{"boom"}));
    engine.Step(Frame);  // the frame loop keeps going
}

TEST_F(RoutineTest, RoutinesResumeInStartOrder) {
    auto tagged = [this](std::string name) -> Routine {
        co_await NextFrame{};
        Mark(name);
    };
    auto& other = GameObject::Create("other").AddComponent<Runner>();
    runner.StartCoroutine(tagged("first"));
    // The second routine has another owner, which shows that the order is kept across the
    // scheduler's whole list and not per component.
    other.StartCoroutine(tagged("second"));
    runner.StartCoroutine(tagged("third"));
    engine.Step(Frame);
    EXPECT_EQ(trace, (std::vector<std::string>{"first@1", "second@1", "third@1"}));
}

// Waits on the parking until its next signal.
struct Park {
    RoutineParking* parking;
    bool await_ready() const noexcept { return false; }
    // True leaves the routine suspended; false makes it go on at once.
    bool await_suspend(Routine::Handle h) const noexcept { return parking->Park(h); }
    void await_resume() const noexcept {}
};

TEST_F(RoutineTest, ParkedRoutineResumesOnSignalAndNeverHangs) {
    auto parking = std::make_unique<RoutineParking>();
    auto routine = [&](std::string name) -> Routine {
        co_await Park{parking.get()};
        Mark(name);
    };
    runner.StartCoroutine(routine("signalled"));
    // A frame step does not wake a parked run, so "signalled" is still waiting when the signal
    // comes.
    engine.Step(Frame);
    parking->ResumeAll();
    runner.StartCoroutine(routine("released"));
    // The destructor signals the waiters that are left, so "released" runs inside this call.
    parking.reset();
    EXPECT_EQ(trace, (std::vector<std::string>{"signalled@1", "released@1"}));
}

// What a resumed waiter may do to the parking that woke it: each waiter of a signal runs once,
// in parking order, and one that parks again waits for the next signal.
TEST_F(RoutineTest, ResumedWaitersMayParkAgainSignalAgainOrDestroyTheParking) {
    enum class Then { Nothing, ParkAgain, SignalAgain, Destroy };
    auto parking = std::make_unique<RoutineParking>();
    auto routine = [&](std::string name, Then then) -> Routine {
        co_await Park{parking.get()};
        Mark(name);
        if (then == Then::ParkAgain) {
            co_await Park{parking.get()};
            Mark(name + " again");
        } else if (then == Then::SignalAgain) {
            parking->ResumeAll();
        } else if (then == Then::Destroy) {
            // The batch was moved to the scheduler's stack before this routine ran, so the parking
            // has no waiters left and its destructor starts no second batch.
            parking.reset();
        }
    };
    runner.StartCoroutine(routine("a", Then::ParkAgain));
    runner.StartCoroutine(routine("b", Then::SignalAgain));
    runner.StartCoroutine(routine("c", Then::Nothing));
    engine.Step(Frame);
    // The resume stack holds a, b, c. a parks anew, so b's signal puts a on top as a fourth entry,
    // runs it and removes it; only then does the outer loop reach c.
    parking->ResumeAll();
    // b's signal woke a in its second wait, before c of the first batch.
    EXPECT_EQ(trace, (std::vector<std::string>{"a@1", "b@1", "a again@1", "c@1"}));

    trace.clear();
    runner.StartCoroutine(routine("d", Then::Destroy));
    runner.StartCoroutine(routine("e", Then::Nothing));
    parking->ResumeAll();
    // d destroyed the parking under its own signal; e of the same batch still ran.
    EXPECT_EQ(trace, (std::vector<std::string>{"d@1", "e@1"}));
}

}  // namespace
}  // namespace engine
