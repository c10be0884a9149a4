#pragma once

// Counts every heap allocation of the program that includes it, so a test or a
// benchmark can show that a path allocates nothing, and the blocks still live,
// so a long run can show that the heap does not grow. It replaces the global
// operator new: include it in exactly one file of a test or benchmark binary.

#include <atomic>
#include <cstdlib>
#include <new>

namespace engine::testing {
// Per thread: a frame's count is the main thread's own, not the background workers' (the
// document database writes while the game plays).
inline thread_local long t_allocationCount = 0;
inline std::atomic<long> g_liveAllocationCount{0};
// Allocations this thread has made.
inline long AllocationCount() { return t_allocationCount; }
// Blocks allocated and not yet freed.
inline long LiveAllocationCount() { return g_liveAllocationCount.load(std::memory_order_relaxed); }
}  // namespace engine::testing

namespace engine::testing {
inline void* CountedAllocation(std::size_t size) noexcept {
    ++t_allocationCount;
    void* memory = std::malloc(size ? size : 1);
    if (memory) g_liveAllocationCount.fetch_add(1, std::memory_order_relaxed);
    return memory;
}
}  // namespace engine::testing

void* operator new(std::size_t size) {
    if (void* memory = engine::testing::CountedAllocation(size)) return memory;
    throw std::bad_alloc();
}
// The standard library's temporary buffers use this form; it must free as the others do.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return engine::testing::CountedAllocation(size);
}
// The compiler cannot see that these pair with the replacement above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept {
    if (memory) engine::testing::g_liveAllocationCount.fetch_sub(1, std::memory_order_relaxed);
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { operator delete(memory); }
#pragma GCC diagnostic pop
