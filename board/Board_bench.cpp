// Loading a level onto a new board, the frame step of a still board, and the frames of a full
// refill of the largest shipped level.
#include <benchmark/benchmark.h>

#include <memory>

#include "board/Board.h"
#include "board/testing/BoardScene.h"
#include "board/testing/FrameTimings.h"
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
// is still again; one iteration is one refill, on the same board, as in a long session. The
// figures are those of FrameTimings, one run a refill.
void BM_RefillLargestShippedLevel(benchmark::State& state) {
    constexpr int MaxFramesToRest = 2000;
    testing::BoardScene scene;
    const auto level = scene.LargestShippedLevel();
    Board& board = scene.LoadBoard(level);
    scene.engine.StepUntil([&] { return testing::BoardScene::IsStill(board); }, MaxFramesToRest,
                           testing::BoardScene::FrameSeconds);

    testing::FrameTimings timings;
    for (auto _ : state) {
        testing::BoardScene::BreakEveryPiece(board);
        const double seconds =
            timings.Run(scene.engine, testing::BoardScene::FrameSeconds, MaxFramesToRest,
                        [&] { return testing::BoardScene::IsStill(board); });
        if (seconds < 0) {
            state.SkipWithError("the board never came to rest");
            break;
        }
        state.SetIterationTime(seconds);
    }
    timings.Report(state);
    state.SetLabel(level->name);
}
BENCHMARK(BM_RefillLargestShippedLevel)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glimvale
