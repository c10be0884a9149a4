// Loading a level onto a new board, the frame step of a still board, and the frames of a full
// refill and of a bomb's detonation on the largest shipped level.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "board/Board.h"
#include "board/testing/BoardScene.h"
#include "board/testing/FrameTimings.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "core/level/LevelLibrary.h"
#include "platform/async/Clock.h"
#include "platform/async/Dispatcher.h"
#include "platform/async/ThreadPool.h"
#include "platform/engine/testing/AllocationCounter.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "progress/records/Progress.h"
#include "tools/Tool.h"
#include "tools/states/ToolStates.h"

namespace glimvale {
namespace {

// From a new board made from the template to LevelStarted: pools, grid, tiles, items, border,
// camera. The board is destroyed outside the timing. As in the game, the progress saved at the
// level's start is written to disk on a worker.
void BM_LoadLargestShippedLevel(benchmark::State& state) {
    testing::BoardScene scene;
    const async::SteadyClock clock;
    async::Dispatcher dispatcher(clock);
    async::ThreadPool saveWorkers(1);
    scene.container.Resolve<Progress>().SetSaveWorkers(saveWorkers);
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

// Frames are stepped from `start` until the board is still again; one iteration is one such
// round, on the same board, as in a long session. The figures are those of FrameTimings, one
// run a round, after rounds enough for the pools and buffers to grow to what play asks of them.
template <class Start>
void RoundsOnLargestShippedLevel(benchmark::State& state, Start start) {
    constexpr int MaxFramesToRest = 2000;
    constexpr int WarmUpRounds = 5;
    testing::BoardScene scene;
    const auto level = scene.LargestShippedLevel();
    Board& board = scene.LoadBoard(level);
    const auto still = [&] { return testing::BoardScene::IsStill(board); };
    scene.engine.StepUntil(still, MaxFramesToRest, testing::BoardScene::FrameSeconds);
    for (int round = 0; round < WarmUpRounds; ++round) {
        start(board);
        scene.engine.StepUntil(still, MaxFramesToRest, testing::BoardScene::FrameSeconds);
    }

    testing::FrameTimings timings;
    for (auto _ : state) {
        start(board);
        const double seconds =
            timings.Run(scene.engine, testing::BoardScene::FrameSeconds, MaxFramesToRest, still);
        if (seconds < 0) {
            state.SkipWithError("the board never came to rest");
            break;
        }
        state.SetIterationTime(seconds);
    }
    timings.Report(state);
    state.SetLabel(level->name);
}

// Every piece of the largest level broken at once, and the refill.
void BM_RefillLargestShippedLevel(benchmark::State& state) {
    RoundsOnLargestShippedLevel(state, &testing::BoardScene::BreakEveryPiece);
}
BENCHMARK(BM_RefillLargestShippedLevel)->UseManualTime()->Unit(benchmark::kMillisecond);

// A bomb in place of a piece near the middle of the largest level, set off, and the refill.
void BM_BombDetonationOnLargestShippedLevel(benchmark::State& state) {
    RoundsOnLargestShippedLevel(state, [](Board& board) {
        std::vector<Tile*> pieces = board.TileMatrix()->GetAvailablePieceTiles();
        if (pieces.empty())
            return;
        Tile& tile = *pieces[pieces.size() / 2];
        testing::BoardScene::DestroyItem(*tile.GetTopDown());
        EventManager::CreateItem(Constants::ItemType::Bomb, tile.xIndex, tile.yIndex, true,
                                 nullptr, 0);
        if (Tool* bomb = tile.GetTopDown<Tool>())
            bomb->ChangeState<StateToolDetonating>();
    });
}
BENCHMARK(BM_BombDetonationOnLargestShippedLevel)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glimvale
