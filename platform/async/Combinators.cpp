/*
 * Delays, joins and races are built here from completion sources and from continuations hung on
 * task states; no thread ever blocks. State that must outlive the call is owned by the
 * continuations themselves. OnDone answers false and drops the continuation when a task has
 * already ended, so each caller handles that case on the spot.
 */
#include "platform/async/Combinators.h"

#include "platform/engine/Debug.h"

namespace async {

Task<void> Delay(Milliseconds delay, CancellationToken token) {
    if (token.IsCancellationRequested())
        return Task<void>::FromException(std::make_exception_ptr(OperationCanceledError()));
    if (delay <= Milliseconds::zero())
        return CompletedTask();

    struct Wait {
        TaskCompletionSource<void> done;
        TimerHandle timer;
        CancellationRegistration registration;
    };
    auto wait = std::make_shared<Wait>();
    Dispatcher& dispatcher = Dispatcher::Current();
    wait->timer = dispatcher.Schedule(dispatcher.Now() + delay, [wait] {
        // Lets go of the token first, so a later cancel has no callback left to run for a delay
        // that ended.
        wait->registration.Dispose();
        wait->done.TrySetResult();
    });
    // Registered after the timer is stored, so the callback finds a handle it can cancel.
    wait->registration = token.Register([wait, &dispatcher] {
        dispatcher.Cancel(wait->timer);
        wait->done.TrySetCanceled();
    });
    return wait->done.GetTask();
}

namespace detail {

Task<void> WhenAllOf(std::vector<std::shared_ptr<TaskState>> tasks) {
    struct All {
        TaskCompletionSource<void> done;
        std::vector<std::shared_ptr<TaskState>> tasks;
        std::size_t running = 0;

        void OneEnded() {
            if (--running > 0)
                return;
            // Goes by argument order, not by the order in which the tasks ended.
            for (const auto& task : tasks)
                if (auto error = task->Error()) {
                    done.TrySetException(error);
                    return;
                }
            done.TrySetResult();
        }
    };
    auto all = std::make_shared<All>();
    all->tasks = std::move(tasks);
    all->running = all->tasks.size() + 1;  // held open until every task is registered
    for (const auto& task : all->tasks)
        if (!task->OnDone([all] { all->OneEnded(); }))
            all->OneEnded();
    // Gives up the extra count. With two tasks that had already ended, `running` goes 3, 2, 1 and
    // reaches 0 here; with no tasks it goes from 1 to 0, so an empty list ends at once.
    all->OneEnded();
    return all->done.GetTask();
}

Task<std::size_t> WhenAnyOf(std::vector<std::shared_ptr<TaskState>> tasks) {
    TaskCompletionSource<std::size_t> first;
    for (std::size_t i = 0; i < tasks.size(); ++i)
        if (!tasks[i]->OnDone([first, i] { first.TrySetResult(i); })) {
            // An ended task decides the race, so later ones need no continuation. Those registered
            // earlier may still fire, and their TrySetResult is ignored.
            first.TrySetResult(i);
            break;
        }
    return first.GetTask();
}

}  // namespace detail

void FireAndForget(const std::shared_ptr<detail::TaskState>& task) {
    // Weak because the task's state stores this continuation: a strong pointer would make a cycle
    // and keep a task that never ends in memory.
    auto logFault = [weak = std::weak_ptr(task)] {
        auto ended = weak.lock();
        if (!ended || !ended->Error())
            return;
        try {
            std::rethrow_exception(ended->Error());
        } catch (const OperationCanceledError&) {
            // Asked to stop: no fault.
        } catch (...) {
            engine::Debug::LogException(std::current_exception());
        }
    };
    if (!task->OnDone(logFault))
        logFault();
}

}  // namespace async
