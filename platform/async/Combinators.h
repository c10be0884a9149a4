#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/async/Cancellation.h"
#include "platform/async/Clock.h"
#include "platform/async/Task.h"

namespace async {

// Ends `delay` after now on the dispatcher's clock, at the first pump from then; ends at
// once for no delay. Cancelling the token ends it with OperationCanceledError.
Task<void> Delay(Milliseconds delay, CancellationToken token = {});

namespace detail {
Task<void> WhenAllOf(std::vector<std::shared_ptr<TaskState>> tasks);
Task<std::size_t> WhenAnyOf(std::vector<std::shared_ptr<TaskState>> tasks);
}  // namespace detail

// Ends when every task has ended; with the fault of the first faulted one in argument
// order, if any. The tasks' values are read from the tasks themselves.
template <class... T>
Task<void> WhenAll(const Task<T>&... tasks) {
    return detail::WhenAllOf({tasks.SharedState()...});
}
template <class T>
Task<void> WhenAll(const std::vector<Task<T>>& tasks) {
    std::vector<std::shared_ptr<detail::TaskState>> states;
    states.reserve(tasks.size());
    for (const auto& task : tasks)
        states.push_back(task.SharedState());
    return detail::WhenAllOf(std::move(states));
}

// Ends with the index of the first task to end, faulted or not; the first ended one in
// argument order when several had already ended.
template <class... T>
Task<std::size_t> WhenAny(const Task<T>&... tasks) {
    return detail::WhenAnyOf({tasks.SharedState()...});
}

// Awaits `task`; should the owner of the awaiting method have gone meanwhile (`alive` false:
// work finishing while the application ends), ends with OperationCanceledError instead, so
// the method never resumes into an object that is gone.
template <class T>
Task<T> WhileAlive(std::shared_ptr<const bool> alive, Task<T> task) {
    co_await WhenAny(task);
    if (!*alive)
        throw OperationCanceledError();
    co_return co_await task;
}

// For work nobody awaits: its fault, if it has one, is written to the log and goes no
// further. A cancelled task is no fault and is not logged.
void FireAndForget(const std::shared_ptr<detail::TaskState>& task);
template <class T>
void FireAndForget(const Task<T>& task) {
    FireAndForget(std::static_pointer_cast<detail::TaskState>(task.SharedState()));
}

}  // namespace async
