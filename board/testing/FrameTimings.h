#pragma once

// The frames of a benchmark's runs (a refill, a detonation until the board is still), kept by
// frame position across runs, for benchmarks only. Reported: the 99th percentile and the median
// of all frames; the worst frame of a run, taken as the slowest frame position by its median
// over the runs (a single frame's worst is mostly the machine's own noise, shown too), with
// the most allocations that frame made; the most allocations of any frame, with its
// position; and the allocations a frame made on average.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/testing/AllocationCounter.h"

namespace glimvale::testing {

class FrameTimings {
public:
    // Steps frames of `frameSeconds` until `done` holds after one, at most `maxFrames`; the
    // seconds the frames took, or a negative number when `done` never came.
    template <class Done>
    double Run(engine::Engine& engine, float frameSeconds, int maxFrames, Done&& done) {
        using Clock = std::chrono::steady_clock;
        double total = 0;
        std::size_t frame = 0;
        for (bool finished = false; !finished; ++frame) {
            if (frame >= static_cast<std::size_t>(maxFrames))
                return -1;
            const long allocationsBefore = engine::testing::AllocationCount();
            const Clock::time_point start = Clock::now();
            engine.Step(frameSeconds);
            const std::chrono::duration<double> elapsed = Clock::now() - start;
            const long allocated = engine::testing::AllocationCount() - allocationsBefore;
            finished = done();
            if (frame >= _positions.size())
                _positions.emplace_back();
            _positions[frame].seconds.push_back(elapsed.count());
            _positions[frame].mostAllocations =
                std::max(_positions[frame].mostAllocations, allocated);
            _allSeconds.push_back(elapsed.count());
            _allocations += static_cast<double>(allocated);
            total += elapsed.count();
        }
        _frames += static_cast<double>(frame);
        ++_runs;
        return total;
    }

    void Report(benchmark::State& state) {
        if (_allSeconds.empty())
            return;
        const auto fractile = [](std::vector<double>& values, double fraction) {
            std::sort(values.begin(), values.end());
            return values[static_cast<std::size_t>(fraction *
                                                   static_cast<double>(values.size() - 1))];
        };
        std::size_t worst = 0;
        double worstMedian = -1;
        std::size_t mostAllocating = 0;
        for (std::size_t frame = 0; frame < _positions.size(); ++frame) {
            const double median = fractile(_positions[frame].seconds, 0.5);
            if (median > worstMedian) {
                worstMedian = median;
                worst = frame;
            }
            if (_positions[frame].mostAllocations > _positions[mostAllocating].mostAllocations)
                mostAllocating = frame;
        }
        state.counters["frames"] = _runs > 0 ? _frames / _runs : 0.0;
        state.counters["worst_us"] = worstMedian * 1e6;
        state.counters["worst_frame"] = static_cast<double>(worst);
        state.counters["worst_frame_allocs"] =
            static_cast<double>(_positions[worst].mostAllocations);
        state.counters["p99_us"] = fractile(_allSeconds, 0.99) * 1e6;
        state.counters["median_us"] = fractile(_allSeconds, 0.5) * 1e6;
        state.counters["slowest_single_us"] = _allSeconds.back() * 1e6;
        state.counters["most_allocs"] =
            static_cast<double>(_positions[mostAllocating].mostAllocations);
        state.counters["most_allocs_frame"] = static_cast<double>(mostAllocating);
        state.counters["allocs_per_frame"] = _allocations / static_cast<double>(_allSeconds.size());
    }

private:
    struct FramePosition {
        std::vector<double> seconds;  // one a run
        long mostAllocations = 0;
    };
    std::vector<FramePosition> _positions;
    std::vector<double> _allSeconds;
    double _frames = 0;
    double _allocations = 0;
    double _runs = 0;
};

}  // namespace glimvale::testing
