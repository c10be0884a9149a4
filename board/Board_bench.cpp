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
// is still again; one iteration is one refill, on the same board, as in a long session. Reported
// per frame: the worst, the 99th percentile and the median time, and the allocations of the
// slowest frame (and the most any frame made).
void BM_RefillLargestShippedLevel(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int MaxFramesToRest = 2000;
    testing::BoardScene scene;
    const auto level = scene.LargestShippedLevel();
    Board& board = scene.LoadBoard(level);
    scene.engine.StepUntil([&] { return testing::BoardScene::IsStill(board); }, MaxFramesToRest,
                           testing::BoardScene::FrameSeconds);

    std::vector<double> frameSeconds;
    frameSeconds.reserve(1 << 16);
    double worstSeconds = -1;
    long worstFrameAllocations = 0;
    long mostAllocationsInAFrame = 0;
    double frames = 0;
    for (auto _ : state) {
        testing::BoardScene::BreakEveryPiece(board);
        double refillSeconds = 0;
        int stepped = 0;
        do {
            const long allocationsBefore = engine::testing::AllocationCount();
            const Clock::time_point start = Clock::now();
            scene.engine.Step(testing::BoardScene::FrameSeconds);
            const std::chrono::duration<double> elapsed = Clock::now() - start;
            const long allocated = engine::testing::AllocationCount() - allocationsBefore;
            mostAllocationsInAFrame = std::max(mostAllocationsInAFrame, allocated);
            if (elapsed.count() > worstSeconds) {
                worstSeconds = elapsed.count();
                worstFrameAllocations = allocated;
            }
            frameSeconds.push_back(elapsed.count());
            refillSeconds += elapsed.count();
        } while (!testing::BoardScene::IsStill(board) && ++stepped < MaxFramesToRest);
        if (stepped >= MaxFramesToRest) {
            state.SkipWithError("the board never came to rest");
            break;
        }
        frames += stepped + 1;
        state.SetIterationTime(refillSeconds);
    }
    if (frameSeconds.empty())
        return;
    std::sort(frameSeconds.begin(), frameSeconds.end());
    const auto at = [&](double fraction) {
        return frameSeconds[static_cast<std::size_t>(fraction *
                                                     static_cast<double>(frameSeconds.size() - 1))] *
               1e6;
    };
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.counters["worst_us"] = frameSeconds.back() * 1e6;
    state.counters["p99_us"] = at(0.99);
    state.counters["median_us"] = at(0.5);
    state.counters["worst_frame_allocs"] = static_cast<double>(worstFrameAllocations);
    state.counters["most_allocs_in_a_frame"] = static_cast<double>(mostAllocationsInAFrame);
    state.SetLabel(level->name);
}
BENCHMARK(BM_RefillLargestShippedLevel)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glimvale
