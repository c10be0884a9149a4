#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <memory>
#include <optional>

namespace server {

// A fixed-size queue that any number of threads push to and pop from without a lock: each
// slot carries a sequence number that tells whose turn it is (Vyukov's bounded queue).
// Push fails when the queue is full, so a producer learns at once that it must refuse.
template <class T>
class BoundedQueue {
public:
    // `capacity` is rounded up to a power of two.
    explicit BoundedQueue(std::size_t capacity)
        : _mask(std::bit_ceil(capacity < 2 ? std::size_t(2) : capacity) - 1),
          _slots(std::make_unique<Slot[]>(_mask + 1)) {
        for (std::size_t i = 0; i <= _mask; ++i)
            _slots[i].sequence.store(i, std::memory_order_relaxed);
    }
    BoundedQueue(const BoundedQueue&) = delete;
    BoundedQueue& operator=(const BoundedQueue&) = delete;

    std::size_t Capacity() const noexcept { return _mask + 1; }

    // False, leaving `value` as it was, when the queue is full.
    bool TryPush(T& value) {
        std::size_t position = _tail.load(std::memory_order_relaxed);
        for (;;) {
            Slot& slot = _slots[position & _mask];
            const std::size_t sequence = slot.sequence.load(std::memory_order_acquire);
            const auto lag = static_cast<std::ptrdiff_t>(sequence - position);
            if (lag == 0) {
                if (_tail.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    slot.value = std::move(value);
                    slot.sequence.store(position + 1, std::memory_order_release);
                    return true;
                }
            } else if (lag < 0) {
                return false;
            } else {
                position = _tail.load(std::memory_order_relaxed);
            }
        }
    }

    std::optional<T> TryPop() {
        std::size_t position = _head.load(std::memory_order_relaxed);
        for (;;) {
            Slot& slot = _slots[position & _mask];
            const std::size_t sequence = slot.sequence.load(std::memory_order_acquire);
            const auto lag = static_cast<std::ptrdiff_t>(sequence - (position + 1));
            if (lag == 0) {
                if (_head.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    std::optional<T> value(std::move(slot.value));
                    slot.value = T();
                    slot.sequence.store(position + _mask + 1, std::memory_order_release);
                    return value;
                }
            } else if (lag < 0) {
                return std::nullopt;
            } else {
                position = _head.load(std::memory_order_relaxed);
            }
        }
    }

private:
    struct Slot {
        std::atomic<std::size_t> sequence;
        T value;
    };

    const std::size_t _mask;
    std::unique_ptr<Slot[]> _slots;
    // Apart, so producers and consumers do not share a cache line.
    alignas(64) std::atomic<std::size_t> _tail{0};
    alignas(64) std::atomic<std::size_t> _head{0};
};

}  // namespace server
