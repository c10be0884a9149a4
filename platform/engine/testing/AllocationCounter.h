#pragma once

// Counts every heap allocation of the program that includes it, so a test or a
// benchmark can show that a path allocates nothing. It replaces the global
// operator new: include it in exactly one file of a test or benchmark binary.

#include <atomic>
#include <cstdlib>
#include <new>

namespace engine::testing {
inline std::atomic<long> g_allocationCount{0};
inline long AllocationCount() { return g_allocationCount.load(std::memory_order_relaxed); }
}  // namespace engine::testing

void* operator new(std::size_t size) {
    engine::testing::g_allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
// The compiler cannot see that these pair with the replacement above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop
