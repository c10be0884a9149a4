#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/async/Dispatcher.h"

namespace async {

// A task that was cancelled ends with this fault.
class OperationCanceledError : public std::runtime_error {
public:
    OperationCanceledError() : std::runtime_error("The operation was canceled.") {}
};

namespace detail {

// What a task and its completion source share: the outcome and who waits for it. The
// outcome is set once, from any thread; waiters resume on the main thread: at once when
// the task ends there, else through the dispatcher that was current when it began.
class TaskState {
public:
    TaskState() : _dispatcher(Dispatcher::HasCurrent() ? &Dispatcher::Current() : nullptr) {}
    TaskState(const TaskState&) = delete;
    TaskState& operator=(const TaskState&) = delete;

    bool IsDone() const {
        std::lock_guard lock(_mutex);
        return _done;
    }
    bool IsFaulted() const {
        std::lock_guard lock(_mutex);
        return _done && _error;
    }
    std::exception_ptr Error() const {
        std::lock_guard lock(_mutex);
        return _error;
    }

    // Ends the task with the fault; false, changing nothing, when its outcome was set before.
    bool TrySetException(std::exception_ptr error) {
        if (!Claim())
            return false;
        Finish(std::move(error));
        return true;
    }

    // False, without keeping `continuation`, when the task has already ended.
    bool OnDone(std::function<void()> continuation) {
        std::lock_guard lock(_mutex);
        if (_done)
            return false;
        _continuations.push_back(std::move(continuation));
        return true;
    }

protected:
    // Claims the right to set the outcome; false when it was set or claimed before.
    bool Claim() {
        std::lock_guard lock(_mutex);
        if (_claimed)
            return false;
        _claimed = true;
        return true;
    }
    void Finish(std::exception_ptr error) {
        std::vector<std::function<void()>> continuations;
        {
            std::lock_guard lock(_mutex);
            _error = std::move(error);
            _done = true;
            continuations.swap(_continuations);
        }
        const bool resumeHere = !_dispatcher || _dispatcher->IsMainThread();
        for (auto& continuation : continuations) {
            if (resumeHere)
                continuation();
            else
                _dispatcher->Post(std::move(continuation));
        }
    }
    void RethrowIfFaulted() const {
        if (auto error = Error())
            std::rethrow_exception(error);
    }

    mutable std::mutex _mutex;

private:
    Dispatcher* _dispatcher;
    std::vector<std::function<void()>> _continuations;
    std::exception_ptr _error;
    bool _claimed = false;
    bool _done = false;
};

template <class T>
class State final : public TaskState {
public:
    bool TrySetResult(T value) {
        if (!Claim())
            return false;
        _value.emplace(std::move(value));
        Finish(nullptr);
        return true;
    }
    T Get() const {
        RethrowIfFaulted();
        return *_value;
    }

private:
    std::optional<T> _value;
};

template <>
class State<void> final : public TaskState {
public:
    bool TrySetResult() {
        if (!Claim())
            return false;
        Finish(nullptr);
        return true;
    }
    void Get() const { RethrowIfFaulted(); }
};

template <class T>
struct Promise;

}  // namespace detail

// The outcome of asynchronous work: a value of T (or nothing, for void) or a fault.
// Write asynchronous methods as coroutines returning Task<T>: the body runs at once, up to
// its first wait, inside the call. Awaiting a task resumes the awaiting code on the main
// thread once the task has ended and hands it the value, or throws the task's fault.
// A task may be awaited more than once (a value is copied out each time). Dropping a task
// does not stop its work; use FireAndForget for work nobody awaits.
template <class T = void>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using ValueType = T;

    Task() = default;
    explicit Task(std::shared_ptr<detail::State<T>> state) : _state(std::move(state)) {}
    Task(Task&&) noexcept = default;
    Task& operator=(Task&&) noexcept = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    static Task FromException(std::exception_ptr error) {
        auto state = std::make_shared<detail::State<T>>();
        state->TrySetException(std::move(error));
        return Task(std::move(state));
    }

    bool Valid() const noexcept { return static_cast<bool>(_state); }
    bool IsCompleted() const { return _state->IsDone(); }
    bool IsFaulted() const { return _state->IsFaulted(); }
    bool IsCanceled() const;
    // The value of an ended task; throws its fault. Reading a running task is a logic error.
    T Result() const {
        if (!IsCompleted())
            throw std::logic_error("The task has not ended");
        return _state->Get();
    }

    // The awaiter keeps the outcome alive, so the task object itself may go meanwhile.
    struct Awaiter {
        std::shared_ptr<detail::State<T>> state;
        bool await_ready() const { return state->IsDone(); }
        bool await_suspend(std::coroutine_handle<> waiter) const {
            return state->OnDone([waiter] { waiter.resume(); });
        }
        T await_resume() const { return state->Get(); }
    };
    Awaiter operator co_await() const { return Awaiter{_state}; }

    // For WhenAll, WhenAny and FireAndForget.
    const std::shared_ptr<detail::State<T>>& SharedState() const noexcept { return _state; }

private:
    std::shared_ptr<detail::State<T>> _state;
};

template <class T>
bool Task<T>::IsCanceled() const {
    if (!IsFaulted())
        return false;
    try {
        std::rethrow_exception(_state->Error());
    } catch (const OperationCanceledError&) {
        return true;
    } catch (...) {
        return false;
    }
}

template <class T>
Task<std::decay_t<T>> FromResult(T&& value) {
    auto state = std::make_shared<detail::State<std::decay_t<T>>>();
    state->TrySetResult(std::forward<T>(value));
    return Task<std::decay_t<T>>(std::move(state));
}

inline Task<void> CompletedTask() {
    auto state = std::make_shared<detail::State<void>>();
    state->TrySetResult();
    return Task<void>(std::move(state));
}

namespace detail {

template <class T>
struct PromiseBase {
    std::shared_ptr<State<T>> state = std::make_shared<State<T>>();
    std::exception_ptr error;

    Task<T> get_return_object() { return Task<T>(state); }
    std::suspend_never initial_suspend() const noexcept { return {}; }

    // The frame is freed before the waiters run, so they may drop the task freely.
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> frame) const noexcept {
            P& promise = frame.promise();
            auto state = std::move(promise.state);
            auto error = std::move(promise.error);
            auto finish = promise.TakeFinish();
            frame.destroy();
            finish(*state, std::move(error));
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class T>
struct Promise final : PromiseBase<T> {
    std::optional<T> value;
    template <class U>
    void return_value(U&& result) {
        value.emplace(std::forward<U>(result));
    }
    auto TakeFinish() {
        return [value = std::move(value)](State<T>& state, std::exception_ptr error) mutable {
            if (error)
                state.TrySetException(std::move(error));
            else
                state.TrySetResult(std::move(*value));
        };
    }
};

template <>
struct Promise<void> final : PromiseBase<void> {
    void return_void() const noexcept {}
    auto TakeFinish() {
        return [](State<void>& state, std::exception_ptr error) {
            if (error)
                state.TrySetException(std::move(error));
            else
                state.TrySetResult();
        };
    }
};

}  // namespace detail

// Completes a task by hand, once: later attempts are ignored and answer false.
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : _state(std::make_shared<detail::State<T>>()) {}

    Task<T> GetTask() const { return Task<T>(_state); }

    template <class... U>
    bool TrySetResult(U&&... value) const {
        return _state->TrySetResult(std::forward<U>(value)...);
    }
    bool TrySetException(std::exception_ptr error) const {
        return _state->TrySetException(std::move(error));
    }
    bool TrySetCanceled() const {
        return TrySetException(std::make_exception_ptr(OperationCanceledError()));
    }
    bool IsCompleted() const { return _state->IsDone(); }

private:
    std::shared_ptr<detail::State<T>> _state;
};

}  // namespace async
