/*
 * Exercises tasks, combinators, the dispatcher, the thread pool and the async lock against a clock
 * that the tests move by hand, so seconds of delay take no real time and answer times can be
 * compared exactly. Completion sources stand for outside work and let a test choose the order in
 * which things end. What ends on the main thread resumes its waiters inside the call that ended
 * it; delays and work from other threads need a pump.
 */
#include "platform/async/Task.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/async/AsyncLock.h"
#include "platform/async/Combinators.h"
#include "platform/async/ThreadPool.h"
#include "platform/async/testing/AsyncTestSupport.h"
#include "platform/engine/Debug.h"

namespace async {
namespace {

using namespace std::chrono_literals;

class TaskTest : public ::testing::Test {
protected:
    // Built before each test body, so the dispatcher exists when the first task state is made and
    // looks for the current one.
    testing::MainThread main;
};

// Parameters of a coroutine are taken by value: a reference would outlive its argument.
Task<int> Doubled(Task<int> input) {
    co_return 2 * co_await input;
}

Task<int> Immediate() {
    co_return 7;
}

TEST_F(TaskTest, BodyRunsInsideTheCallAndResumesWhenItsAwaitedTaskEnds) {
    // Nothing in the body waits, so the task has ended by the time the call returns and Result
    // does not throw.
    EXPECT_EQ(Immediate().Result(), 7);

    TaskCompletionSource<int> source;
    // Runs as far as the co_await, finds the source still open and returns a task that has not
    // ended.
    Task<int> doubled = Doubled(source.GetTask());
    EXPECT_FALSE(doubled.IsCompleted());
    // Set on the main thread, so the waiting body resumes inside this call, without a pump, and
    // ends with 2 * 21 = 42.
    EXPECT_TRUE(source.TrySetResult(21));
    EXPECT_FALSE(source.TrySetResult(5));  // completed once; later attempts are ignored
    ASSERT_TRUE(doubled.IsCompleted());
    EXPECT_EQ(doubled.Result(), 42);
}

TEST_F(TaskTest, FaultTravelsToEveryoneWhoAwaits) {
    TaskCompletionSource<int> source;
    Task<int> first = Doubled(source.GetTask());
    // A second waiter on the same state: both continuations are kept, and each body has the fault
    // rethrown at its own co_await.
    Task<int> second = Doubled(source.GetTask());
    source.TrySetException(std::make_exception_ptr(std::runtime_error("network down")));
    EXPECT_FALSE(source.TrySetResult(1));
    for (const Task<int>* task : {&first, &second}) {
        ASSERT_TRUE(task->IsFaulted());
        EXPECT_THROW(
            {
                try {
                    // The inner catch checks the text and throws on, so that EXPECT_THROW still
                    // sees the exception and can check its type.
                    task->Result();
                } catch (const std::runtime_error& error) {
                    EXPECT_STREQ(error.what(), "network down");
                    throw;
                }
            },
            std::runtime_error);
    }
}

TEST_F(TaskTest, DroppedTaskKeepsRunningAndFireAndForgetLogsItsFault) {
    engine::LogCapture log;
    TaskCompletionSource<int> source;
    FireAndForget(Doubled(source.GetTask()));  // the task object is gone at once
    // The waiting coroutine's promise still holds the state of the dropped task. It is moved to a
    // local before the frame is freed, so the logger's weak pointer can still lock it when the
    // fault is set.
    source.TrySetException(std::make_exception_ptr(std::runtime_error("lost write")));
    EXPECT_TRUE(log.Contains("lost write"));

    // This task ended before it was handed over, so OnDone refuses the continuation and
    // FireAndForget logs the fault itself.
    FireAndForget(Task<int>::FromException(std::make_exception_ptr(std::logic_error("early"))));
    EXPECT_TRUE(log.Contains("early"));

    CancellationTokenSource stop;
    FireAndForget(Delay(1s, stop.Token()));
    stop.Cancel();  // asked to stop: nothing to report
    // Two entries: "lost write" and "early". The cancelled delay adds none.
    EXPECT_EQ(log.Count(engine::LogType::Exception), 2u);
}

TEST_F(TaskTest, DelayEndsAtTheFirstPumpFromItsDueTime) {
    Task<void> delay = Delay(300s);
    // One millisecond short of the 300,000 the delay asks for.
    main.Advance(299'999ms);
    EXPECT_FALSE(delay.IsCompleted());
    main.clock.Advance(1ms);
    EXPECT_FALSE(delay.IsCompleted());  // only a pump ends it
    main.dispatcher.Pump();
    EXPECT_TRUE(delay.IsCompleted());
    EXPECT_FALSE(delay.IsFaulted());

    // No delay means no timer: the task comes back already ended, without a pump.
    EXPECT_TRUE(Delay(0ms).IsCompleted());
}

TEST_F(TaskTest, CancellingADelayEndsItAsCancelledAndDropsItsTimer) {
    CancellationTokenSource cancel;
    Task<void> delay = Delay(5s, cancel.Token());
    EXPECT_EQ(main.dispatcher.PendingTimers(), 1u);
    cancel.Cancel();
    EXPECT_TRUE(delay.IsCanceled());
    // The cancel callback erases the timer at once instead of leaving it in the map for its five
    // seconds.
    EXPECT_EQ(main.dispatcher.PendingTimers(), 0u);
    EXPECT_TRUE(Delay(5s, cancel.Token()).IsCanceled());  // already cancelled: at once

    // A delay that ended forgets its token.
    CancellationTokenSource late;
    Task<void> ended = Delay(1s, late.Token());
    main.Advance(1s);
    // The delay's outcome was claimed when its timer ran, so no later cancel could change it.
    late.Cancel();
    EXPECT_FALSE(ended.IsCanceled());
}

TEST_F(TaskTest, WhenAllWaitsForEveryTaskAndKeepsTheFirstFaultInOrder) {
    TaskCompletionSource<int> a;
    TaskCompletionSource<std::string> b;
    TaskCompletionSource<void> c;
    Task<int> ta = a.GetTask();
    Task<std::string> tb = b.GetTask();
    Task<void> tc = c.GetTask();
    // The count starts at 4, three tasks and the extra one, and stands at 3 once all are
    // registered.
    Task<void> all = WhenAll(ta, tb, tc);
    // The third task fails first in time, to tell argument order from the order of ending.
    c.TrySetException(std::make_exception_ptr(std::runtime_error("third")));
    b.TrySetException(std::make_exception_ptr(std::runtime_error("second")));
    EXPECT_FALSE(all.IsCompleted());  // a fault does not end it early
    // The last task to end brings the count to 0. The scan then passes `a`, which has no fault,
    // and stops at `b`, so "second" is kept.
    a.TrySetResult(1);
    ASSERT_TRUE(all.IsFaulted());
    try {
        all.Result();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "second");
    }

    EXPECT_TRUE(WhenAll(std::vector<Task<int>>{}).IsCompleted());
}

TEST_F(TaskTest, WhenAnyAnswersTheFirstToEnd) {
    TaskCompletionSource<bool> probe;
    Task<bool> answer = probe.GetTask();
    Task<void> timeOut = Delay(5000ms);
    Task<std::size_t> first = WhenAny(answer, timeOut);
    // Leaves the time-out 1 ms away, so neither task has ended yet.
    main.Advance(4999ms);
    EXPECT_FALSE(first.IsCompleted());
    probe.TrySetResult(true);
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_EQ(first.Result(), 0u);
    EXPECT_TRUE(answer.Result());  // still readable after the race

    // Index 0 is still running while 1 and 2 have already ended; the scan stops at the first ended
    // one and answers 1.
    EXPECT_EQ(WhenAny(Delay(1s), FromResult(3), FromResult(4)).Result(), 1u);
}

TEST_F(TaskTest, DispatcherRunsWorkPostedBeforeThePumpAndOutlivesFaults) {
    engine::LogCapture log;
    std::vector<std::string> ran;
    main.dispatcher.Post([&] {
        ran.push_back("first");
        // Lands in the fresh queue, not in the batch being run, so it waits for the second pump.
        main.dispatcher.Post([&] { ran.push_back("posted during the pump"); });
    });
    main.dispatcher.Post([] { throw std::runtime_error("bad work"); });
    main.dispatcher.Post([&] { ran.push_back("after the fault"); });
    main.dispatcher.Schedule(main.clock.Now(), [&] {
        ran.push_back("timer");
        // Due at once, but its id is newer than the last one noted before the timers ran, so this
        // pump skips it.
        main.dispatcher.Schedule(main.clock.Now(), [&] { ran.push_back("timer for now"); });
    });
    main.dispatcher.Pump();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "after the fault", "timer"}));
    EXPECT_TRUE(log.Contains("bad work"));
    // Runs the work posted during the first pump and then the held-back timer, as posted work
    // comes before timers. That makes three entries plus two, with the timer last.
    main.dispatcher.Pump();
    EXPECT_EQ(ran.back(), "timer for now");
    EXPECT_EQ(ran.size(), 5u);
}

TEST_F(TaskTest, WorkOnThePoolResumesItsAwaiterOnTheMainThread) {
    ThreadPool pool(2);
    const auto mainThread = std::this_thread::get_id();
    std::thread::id workedOn;
    std::thread::id resumedOn;
    // A coroutine lambda's captures live in the lambda object, so it must outlive the task.
    auto work = [&]() -> Task<int> {
        // The task ends on a worker thread, so its continuation is posted to the dispatcher and
        // the lines after the wait run inside a pump.
        int value = co_await pool.Run([&] {
            workedOn = std::this_thread::get_id();
            return 5;
        });
        resumedOn = std::this_thread::get_id();
        co_return value;
    };
    Task<int> job = work();
    ASSERT_TRUE(main.PumpUntilCompleted(job));
    EXPECT_EQ(job.Result(), 5);
    EXPECT_NE(workedOn, mainThread);
    EXPECT_EQ(resumedOn, mainThread);

    // The exception is carried by the task to whoever reads it, not lost on the worker thread.
    Task<void> failing = pool.Run([] { throw std::runtime_error("disk full"); });
    ASSERT_TRUE(main.PumpUntilCompleted(failing));
    EXPECT_THROW(failing.Result(), std::runtime_error);
}

// The lock's waits, from one holder that releases it at `releaseAt` (never when negative).
struct LockCase {
    const char* name;
    Milliseconds timeout;
    Milliseconds releaseAt;
    bool taken;
    // Clock time from the start of the wait to its answer, whether the lock was taken or not.
    Milliseconds answeredAt;
};

// Each case gets a fixture of its own, and with it a new clock and dispatcher.
class AsyncLockTest : public TaskTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(AsyncLockTest, WaitAnswersWhetherTheLockWasTakenInTime) {
    const LockCase& c = GetParam();
    AsyncLock lock;
    // Result throws on a running task, so this also shows that a free lock is taken without
    // waiting.
    ASSERT_TRUE(lock.WaitAsync(1000ms).Result());
    Task<bool> wait = lock.WaitAsync(c.timeout);
    // A negative time schedules nothing, so the first holder keeps the lock throughout.
    if (c.releaseAt >= Milliseconds::zero())
        main.dispatcher.Schedule(main.clock.Now() + c.releaseAt, [&] { lock.Release(); });
    const TimePoint start = main.clock.Now();
    // The limit of 10 s lies above the slowest case, which is answered at 9000 ms.
    ASSERT_TRUE(main.RunTimersUntil([&] { return wait.IsCompleted(); }, 10s));
    EXPECT_EQ(wait.Result(), c.taken);
    EXPECT_EQ(main.clock.Now() - start, c.answeredAt);
    EXPECT_EQ(lock.WaitingCount(), 0u);
    EXPECT_TRUE(lock.IsHeld());  // by the first holder, or by the waiter let in
}

// A time-out of 0 ms answers at once, though a release is due 5 ms later. With 1000 ms, a release
// at 400 ms lets the waiter in at 400, while one at 1500 ms comes after the wait has already
// answered false at 1000.
INSTANTIATE_TEST_SUITE_P(
    Waits, AsyncLockTest,
    ::testing::Values(LockCase{"OnlyTries", 0ms, 5ms, false, 0ms},
                      LockCase{"ReleasedInTime", 1000ms, 400ms, true, 400ms},
                      LockCase{"TimesOut", 1000ms, -1ms, false, 1000ms},
                      LockCase{"ReleasedTooLate", 1000ms, 1500ms, false, 1000ms},
                      LockCase{"WaitsForEver", AsyncLock::Infinite, 9000ms, true, 9000ms}),
    [](const auto& info) { return std::string(info.param.name); });

// Work waiting on a lock whose owner went is cancelled, not left waiting for ever.
TEST_F(TaskTest, AnEndingLockCancelsItsWaiters) {
    // Declared outside the block so that the tasks outlive the lock and can be read after it has
    // gone.
    std::vector<Task<bool>> waits;
    {
        AsyncLock lock;
        ASSERT_TRUE(lock.WaitAsync().Result());
        waits.push_back(lock.WaitAsync());
        waits.push_back(lock.WaitAsync(1000ms));
    }
    for (const Task<bool>& wait : waits) {
        ASSERT_TRUE(wait.IsFaulted());
        EXPECT_THROW(wait.Result(), OperationCanceledError);
    }
    main.Advance(2000ms);  // the time-out finds no lock, and nothing happens
}

TEST_F(TaskTest, AsyncLockLetsWaitersInFirstComeFirstServed) {
    AsyncLock lock;
    std::vector<int> order;
    auto critical = [&](int who) -> Task<void> {
        co_await lock.WaitAsync();
        order.push_back(who);
        co_await Delay(10ms);
        lock.Release();
    };
    // The first call takes the lock and runs up to its Delay; the other two then wait at the lock,
    // in call order.
    Task<void> one = critical(1), two = critical(2), three = critical(3);
    // Three holds of 10 ms each need 30 ms of clock time, well within the limit.
    ASSERT_TRUE(main.RunTimersUntil([&] { return three.IsCompleted(); }, 1s));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(lock.IsHeld());
    // The third task's release left the lock free, so there is nothing to release.
    EXPECT_THROW(lock.Release(), std::logic_error);
}

}  // namespace
}  // namespace async
