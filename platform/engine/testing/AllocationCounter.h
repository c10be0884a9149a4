#pragma once

// Counts every heap allocation of the program that includes it, so a test or a
// benchmark can show that a path allocates nothing, and the blocks still live,
// so a long run can show that the heap does not grow. It replaces the global
// operator new: include it in exactly one file of a test or benchmark binary.

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>
#include <algorithm>

namespace engine::testing {
inline std::atomic<long> g_allocationCount{0};
inline std::atomic<long> g_liveAllocationCount{0};
inline long AllocationCount() { return g_allocationCount.load(std::memory_order_relaxed); }
// Blocks allocated and not yet freed.
inline long LiveAllocationCount() { return g_liveAllocationCount.load(std::memory_order_relaxed); }
}  // namespace engine::testing

#include <execinfo.h>
#include <unordered_map>
#include <string>
#include <cstdio>
namespace engine::testing {
inline bool g_trace = false;
inline thread_local bool g_inTrace = false;
struct TraceKey { void* frames[10]; int n; };
inline std::vector<std::pair<TraceKey,int>>* g_traces = nullptr;
inline void TraceAllocation() {
    if (!g_trace || g_inTrace) return;
    g_inTrace = true;
    if (!g_traces) g_traces = new std::vector<std::pair<TraceKey,int>>();
    TraceKey key{}; key.n = backtrace(key.frames, 10);
    bool found = false;
    for (auto& [k, c] : *g_traces) if (k.n == key.n && std::equal(k.frames, k.frames + k.n, key.frames)) { ++c; found = true; break; }
    if (!found) g_traces->push_back({key, 1});
    g_inTrace = false;
}
inline void DumpTraces(long total) {
    g_inTrace = true;
    std::sort(g_traces->begin(), g_traces->end(), [](auto& a, auto& b){ return a.second > b.second; });
    fprintf(stderr, "=== frame with %ld allocations\n", total);
    for (size_t i = 0; i < g_traces->size() && i < 6; ++i) {
        fprintf(stderr, "--- %d allocations\n", (*g_traces)[i].second);
        backtrace_symbols_fd((*g_traces)[i].first.frames, (*g_traces)[i].first.n, 2);
    }
    g_inTrace = false;
}
inline void ClearTraces() { g_inTrace = true; if (g_traces) g_traces->clear(); g_inTrace = false; }
inline void* CountedAllocation(std::size_t size) noexcept {
    TraceAllocation();
    g_allocationCount.fetch_add(1, std::memory_order_relaxed);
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
