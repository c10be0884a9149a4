// Loading a level onto a new board, and the frame step of a still board.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "board/Board.h"
#include "board/testing/BoardScene.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/level/LevelLibrary.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace glimvale {
namespace {

// The shipped level with the most playing cells.
std::shared_ptr<const LevelFormat> LargestShippedLevel(const LevelLibrary& library) {
    std::shared_ptr<const LevelFormat> largest;
    int largestCells = -1;
    for (const auto& level : library.levelList) {
        int cells = 0;
        for (const auto& column : level->tileFormatMatrix)
            for (const TileFormat& tile : column.row)
                cells += tile.type != Constants::TileType::Empty ? 1 : 0;
        if (cells > largestCells) {
            largest = level;
            largestCells = cells;
        }
    }
    return largest;
}

// From a new board made from the template to LevelStarted: pools, grid, tiles, items, border,
// camera. The board is destroyed outside the timing.
void BM_LoadLargestShippedLevel(benchmark::State& state) {
    testing::BoardScene scene;
    const auto level = LargestShippedLevel(scene.Library());
    for (auto _ : state) {
        Board& board = scene.CreateBoard();
        board.LoadLevel(level);
        benchmark::DoNotOptimize(board.TileMatrix());
        state.PauseTiming();
        engine::DestroyImmediate(board.gameObject());
        scene.engine.StepFrames(1, testing::BoardScene::FrameSeconds);
        state.ResumeTiming();
    }
    state.SetLabel(level->name);
}
BENCHMARK(BM_LoadLargestShippedLevel)->Unit(benchmark::kMicrosecond);

// One engine frame with the largest level loaded and still: the board and game state steps
// and every tile and item asked whether it is busy.
void BM_StillBoardFrame(benchmark::State& state) {
    testing::BoardScene scene;
    Board& board = scene.LoadBoard(LargestShippedLevel(scene.Library()));
    scene.engine.StepFrames(30, testing::BoardScene::FrameSeconds);
    for (auto _ : state)
        scene.engine.StepFrames(1, testing::BoardScene::FrameSeconds);
    benchmark::DoNotOptimize(board.HasWorkInProgress());
}
BENCHMARK(BM_StillBoardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glimvale
