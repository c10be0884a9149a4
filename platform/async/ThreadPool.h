#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/async/Task.h"

namespace async {

// A few worker threads for blocking work (network requests, file work). Run hands back a
// task whose waiters resume on the main thread.
class ThreadPool {
public:
    explicit ThreadPool(std::size_t threads);
    // Work not yet begun is dropped (its tasks never end); work under way is waited for.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Call on the main thread, with a dispatcher in place.
    template <class F>
    Task<std::invoke_result_t<F>> Run(F work) {
        using T = std::invoke_result_t<F>;
        TaskCompletionSource<T> done;
        Enqueue([done, work = std::move(work)]() mutable {
            try {
                if constexpr (std::is_void_v<T>) {
                    work();
                    done.TrySetResult();
                } else {
                    done.TrySetResult(work());
                }
            } catch (...) {
                done.TrySetException(std::current_exception());
            }
        });
        return done.GetTask();
    }

    void Enqueue(std::function<void()> work);
    // Waits until the work queued so far, and the work under way, has ended.
    void Drain();

private:
    void Work();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::size_t _busy = 0;  // threads running work
    std::deque<std::function<void()>> _queue;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

}  // namespace async
