// Loading a level onto a new board, the frame step of a still board, and the frames of a full
// refill of the largest shipped level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "board/Board.h"
#include "board/testing/BoardScene.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/level/LevelLibrary.h"
#include "platform/engine/testing/AllocationCounter.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace glimvale {
namespace {

// From a new board made from the template to LevelStarted: pools, grid, tiles, items, border,
// camera. The board is destroyed outside the timing.
void BM_LoadLargestShippedLevel(benchmark::State& state) {
    testing::BoardScene scene;
    const auto level = scene.LargestShippedLevel();
    long allocations = 0;
    for (auto _ : state) {
        const long allocationsBefore = engine::testing::AllocationCount();
        Board& board = scene.CreateBoard();
        board.LoadLevel(level);
        benchmark::DoNotOptimize(board.TileMatrix());
        allocations += engine::testing::AllocationCount() - allocationsBefore;
        state.PauseTiming();
        engine::DestroyImmediate(board.gameObject());
        scene.engine.StepFrames(1, testing::BoardScene::FrameSeconds);
        state.ResumeTiming();
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetLabel(level->name);
}
BENCHMARK(BM_LoadLargestShippedLevel)->Unit(benchmark::kMicrosecond);

// One engine frame with the largest level loaded and still: the board and game state steps
// and every tile and item asked whether it is busy.
void BM_StillBoardFrame(benchmark::State& state) {
    testing::BoardScene scene;
    Board& board = scene.LoadBoard(scene.LargestShippedLevel());
    scene.engine.StepFrames(30, testing::BoardScene::FrameSeconds);
    for (auto _ : state)
        scene.engine.StepFrames(1, testing::BoardScene::FrameSeconds);
    benchmark::DoNotOptimize(board.HasWorkInProgress());
}
BENCHMARK(BM_StillBoardFrame)->Unit(benchmark::kMicrosecond);

// Every piece of the largest level is broken at once, then frames are stepped until the board
// is still again; one iteration is one refill, on the same board, as in a long session.
// Reported: the 99th percentile and the median of all frames; the worst frame of a refill,
// taken as the slowest frame position by its median over the refills (a single frame's worst
// is mostly the machine's own noise, shown too), with the most allocations that frame made;
// and the most allocations of any frame, with its position.
void BM_RefillLargestShippedLevel(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int MaxFramesToRest = 2000;
    testing::BoardScene scene;
    const auto level = scene.LargestShippedLevel();
    Board& board = scene.LoadBoard(level);
    scene.engine.StepUntil([&] { return testing::BoardScene::IsStill(board); }, MaxFramesToRest,
                           testing::BoardScene::FrameSeconds);

    struct FramePosition {
        std::vector<double> seconds;  // one a refill
        long mostAllocations = 0;
    };
    std::vector<FramePosition> positions;
    std::vector<double> allSeconds;
    double frames = 0;
    for (auto _ : state) {
        testing::BoardScene::BreakEveryPiece(board);
        double refillSeconds = 0;
        std::size_t frame = 0;
        for (bool still = false; !still && frame < MaxFramesToRest; ++frame) {
            const long allocationsBefore = engine::testing::AllocationCount();
            const Clock::time_point start = Clock::now();
            scene.engine.Step(testing::BoardScene::FrameSeconds);
            const std::chrono::duration<double> elapsed = Clock::now() - start;
            const long allocated = engine::testing::AllocationCount() - allocationsBefore;
            still = testing::BoardScene::IsStill(board);
            if (frame >= positions.size())
                positions.emplace_back();
            positions[frame].seconds.push_back(elapsed.count());
            positions[frame].mostAllocations = std::max(positions[frame].mostAllocations, allocated);
            allSeconds.push_back(elapsed.count());
            refillSeconds += elapsed.count();
        }
        if (!testing::BoardScene::IsStill(board)) {
            state.SkipWithError("the board never came to rest");
            break;
        }
        frames += static_cast<double>(frame);
        state.SetIterationTime(refillSeconds);
    }
    if (allSeconds.empty())
        return;
    const auto fractile = [](std::vector<double>& values, double fraction) {
        std::sort(values.begin(), values.end());
        return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
    };
    std::size_t worst = 0;
    double worstMedian = -1;
    std::size_t mostAllocating = 0;
    for (std::size_t frame = 0; frame < positions.size(); ++frame) {
        const double median = fractile(positions[frame].seconds, 0.5);
        if (median > worstMedian) {
            worstMedian = median;
            worst = frame;
        }
        if (positions[frame].mostAllocations > positions[mostAllocating].mostAllocations)
            mostAllocating = frame;
    }
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.counters["worst_us"] = worstMedian * 1e6;
    state.counters["worst_frame"] = static_cast<double>(worst);
    state.counters["worst_frame_allocs"] = static_cast<double>(positions[worst].mostAllocations);
    state.counters["p99_us"] = fractile(allSeconds, 0.99) * 1e6;
    state.counters["median_us"] = fractile(allSeconds, 0.5) * 1e6;
    state.counters["slowest_single_us"] = allSeconds.back() * 1e6;
    state.counters["most_allocs"] = static_cast<double>(positions[mostAllocating].mostAllocations);
    state.counters["most_allocs_frame"] = static_cast<double>(mostAllocating);
    state.SetLabel(level->name);
}
BENCHMARK(BM_RefillLargestShippedLevel)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glimvale
