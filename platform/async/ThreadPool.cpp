/*
 * Worker threads take work from one locked queue in the order it was added and run it outside the
 * lock, through Guarded. Drain waits on the same state until nothing is queued or running.
 */
#include "platform/async/ThreadPool.h"

#include "platform/engine/Guarded.h"

namespace async {

ThreadPool::ThreadPool(std::size_t threads) {
    _threads.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i)
        _threads.emplace_back([this] { Work(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        // Work not yet started is dropped; items already running finish before the joins return.
        _queue.clear();
    }
    _wake.notify_all();
    for (auto& thread : _threads)
        thread.join();
}

void ThreadPool::Enqueue(std::function<void()> work) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping)
            return;
        _queue.push_back(std::move(work));
    }
    _wake.notify_one();
}

void ThreadPool::Work() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_stopping)
                return;
            work = std::move(_queue.front());
            _queue.pop_front();
            // Counted under the lock that took the item, so Drain cannot see an empty queue and no
            // busy worker while one is in hand.
            ++_busy;
        }
        engine::detail::Guarded(work);
        {
            std::lock_guard lock(_mutex);
            --_busy;
        }
        _idle.notify_all();
    }
}

void ThreadPool::Drain() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _stopping || (_queue.empty() && _busy == 0); });
}

}  // namespace async
