#pragma once

// The frames of a benchmark's runs (a refill, a detonation until the board is still), kept by
// frame position across runs, for benchmarks only. Each frame is timed twice: on the wall
// clock, and in the main thread's own processor time, which leaves out the time a shared
// machine gave to other threads (the game's workers included). Reported: the 99th percentile
// and the median of all frames; the worst frame of a run, taken as the slowest frame position
// by its median over the runs (a single frame's worst is mostly the machine's own noise, shown
// too), on either clock, with the most allocations that frame made; where the busiest frame
// falls at another place in each run (a board of random pieces), the median and the largest
// over the runs of each run's worst processor time; the most allocations of any frame, with
// its position; and the allocations a frame made on average.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/testing/AllocationCounter.h"

namespace glimvale::testing {

// The processor time the calling thread has had.
inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class FrameTimings {
public:
    // Steps frames of `frameSeconds` until `done` holds after one, at most `maxFrames`, calling
    // `beforeFrame(frame)` outside the timing before each (a finger's part in it); the seconds
    // the frames took, or a negative number when `done` never came.
    template <class Done, class BeforeFrame>
    double Run(engine::Engine& engine, float frameSeconds, int maxFrames, Done&& done,
               BeforeFrame&& beforeFrame) {
        using Clock = std::chrono::steady_clock;
        double total = 0;
        double worstThread = 0;
        std::size_t frame = 0;
        for (bool finished = false; !finished; ++frame) {
            if (frame >= static_cast<std::size_t>(maxFrames))
                return -1;
            beforeFrame(static_cast<int>(frame));
            const long allocationsBefore = engine::testing::AllocationCount();
            const Clock::time_point start = Clock::now();
            const double threadStart = ThreadSeconds();
            engine.Step(frameSeconds);
            const double thread = ThreadSeconds() - threadStart;
            const std::chrono::duration<double> elapsed = Clock::now() - start;
            const long allocated = engine::testing::AllocationCount() - allocationsBefore;
            finished = done();
            if (frame >= _positions.size())
                _positions.emplace_back();
            FramePosition& position = _positions[frame];
            position.seconds.push_back(elapsed.count());
            position.threadSeconds.push_back(thread);
            position.mostAllocations = std::max(position.mostAllocations, allocated);
            _allSeconds.push_back(elapsed.count());
            _allocations += static_cast<double>(allocated);
            total += elapsed.count();
            worstThread = std::max(worstThread, thread);
        }
        _runWorstThreadSeconds.push_back(worstThread);
        _frames += static_cast<double>(frame);
        ++_runs;
        return total;
    }
    template <class Done>
    double Run(engine::Engine& engine, float frameSeconds, int maxFrames, Done&& done) {
        return Run(engine, frameSeconds, maxFrames, done, [](int) {});
    }

    void Report(benchmark::State& state) {
        if (_allSeconds.empty())
            return;
        std::size_t worst = 0;
        double worstMedian = -1;
        double worstThreadMedian = -1;
        std::size_t mostAllocating = 0;
        for (std::size_t frame = 0; frame < _positions.size(); ++frame) {
            const double median = Fractile(_positions[frame].seconds, 0.5);
            if (median > worstMedian) {
                worstMedian = median;
                worst = frame;
            }
            worstThreadMedian =
                std::max(worstThreadMedian, Fractile(_positions[frame].threadSeconds, 0.5));
            if (_positions[frame].mostAllocations > _positions[mostAllocating].mostAllocations)
                mostAllocating = frame;
        }
        state.counters["frames"] = _runs > 0 ? _frames / _runs : 0.0;
        state.counters["worst_us"] = worstMedian * 1e6;
        state.counters["worst_cpu_us"] = worstThreadMedian * 1e6;
        state.counters["run_worst_cpu_us"] = Fractile(_runWorstThreadSeconds, 0.5) * 1e6;
        state.counters["run_worst_cpu_max_us"] = _runWorstThreadSeconds.back() * 1e6;
        state.counters["worst_frame"] = static_cast<double>(worst);
        state.counters["worst_frame_allocs"] =
            static_cast<double>(_positions[worst].mostAllocations);
        state.counters["p99_us"] = Fractile(_allSeconds, 0.99) * 1e6;
        state.counters["median_us"] = Fractile(_allSeconds, 0.5) * 1e6;
        state.counters["slowest_single_us"] = _allSeconds.back() * 1e6;
        state.counters["most_allocs"] =
            static_cast<double>(_positions[mostAllocating].mostAllocations);
        state.counters["most_allocs_frame"] = static_cast<double>(mostAllocating);
        state.counters["allocs_per_frame"] = _allocations / static_cast<double>(_allSeconds.size());
    }

private:
    struct FramePosition {
        std::vector<double> seconds;  // one a run
        std::vector<double> threadSeconds;
        long mostAllocations = 0;
    };

    // Sorts `values`.
    static double Fractile(std::vector<double>& values, double fraction) {
        std::sort(values.begin(), values.end());
        return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
    }

    std::vector<FramePosition> _positions;
    std::vector<double> _allSeconds;
    std::vector<double> _runWorstThreadSeconds;  // one a run
    double _frames = 0;
    double _allocations = 0;
    double _runs = 0;
};

}  // namespace glimvale::testing
