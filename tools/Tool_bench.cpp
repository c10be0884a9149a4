// The frames of a tool going off on the largest shipped level: the detonation, the hits, the
// fall and the refill until the board is still. One iteration is one tool, put in place of
// the piece nearest the middle of the board and set off there, on the same board as in a long
// session; the figures are those of FrameTimings, one run a tool.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "board/Board.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "board/testing/BoardScene.h"
#include "board/testing/FrameTimings.h"
#include "core/events/EventManager.h"
#include "presentation/pool/PoolManager.h"
#include "tools/Tool.h"
#include "tools/states/ToolStates.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using testing::BoardScene;

constexpr int MaxFramesToRest = 2000;

// The tile of the piece nearest the middle of the grid, or none.
Tile* MiddlePieceTile(const TileMatrix& grid) {
    Tile* nearest = nullptr;
    int nearestDistance = 0;
    for (Tile* tile : grid.GetAvailablePieceTiles()) {
        const int distance =
            std::abs(2 * tile->xIndex - grid.Width()) + std::abs(2 * tile->yIndex - grid.Height());
        if (!nearest || distance < nearestDistance) {
            nearest = tile;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// Tools fall like pieces: the one put in place may have moved on.
Tool* AnyTool(const TileMatrix& grid) {
    for (Tile* tile : grid.TileIterate())
        if (auto* tool = dynamic_cast<Tool*>(tile->GetTopDown()))
            return tool;
    return nullptr;
}

bool Rest(BoardScene& scene, Board& board) {
    return scene.engine.StepUntil([&] { return BoardScene::IsStill(board); }, MaxFramesToRest,
                                  BoardScene::FrameSeconds) >= 0;
}

void BM_ToolOnLargestShippedLevel(benchmark::State& state) {
    const auto kind = static_cast<ItemType>(state.range(0));
    BoardScene scene;
    const auto level = scene.LargestShippedLevel();
    Board& board = scene.LoadBoard(level);
    for (Constants::ItemType piece : Constants::Pieces)
        BoardScene::Pools().InstantiateAndPoolItems(piece, PoolManager::MaxPoolSize);
    if (!Rest(scene, board)) {
        state.SkipWithError("the loaded board never came to rest");
        return;
    }

    testing::FrameTimings timings;
    for (auto _ : state) {
        Tile* tile = MiddlePieceTile(*board.TileMatrix());
        if (!tile) {
            state.SkipWithError("no piece to put a tool in place of");
            break;
        }
        BoardScene::DestroyItem(*tile->GetTopDown());
        EventManager::CreateItem(kind, tile->xIndex, tile->yIndex, true, nullptr, 0);
        if (!Rest(scene, board)) {
            state.SkipWithError("the board never came to rest with the tool");
            break;
        }
        Tool* tool = AnyTool(*board.TileMatrix());
        if (!tool) {
            state.SkipWithError("the tool put in place is not on the board");
            break;
        }
        tool->ChangeState<StateToolDetonating>();
        const double seconds = timings.Run(scene.engine, BoardScene::FrameSeconds,
                                           MaxFramesToRest,
                                           [&] { return BoardScene::IsStill(board); });
        if (seconds < 0) {
            state.SkipWithError("the board never came to rest after the tool");
            break;
        }
        state.SetIterationTime(seconds);
    }
    timings.Report(state);
    state.SetLabel(level->name + " " + Constants::ToString(kind));
}
BENCHMARK(BM_ToolOnLargestShippedLevel)
    ->Arg(static_cast<int>(ItemType::Bomb))
    ->Arg(static_cast<int>(ItemType::RocketHorizontal))
    ->Arg(static_cast<int>(ItemType::RocketVertical))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glimvale
