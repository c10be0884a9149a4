// Falling on a full 9 x 11 board: the cost of a drop request (one planning pass over the grid,
// raised and started), and a whole refill after every piece is removed.

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "board/testing/BoardScene.h"
#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "platform/engine/testing/AllocationCounter.h"

namespace glimvale::testing {
namespace {

constexpr int Width = Constants::BoardMaxWidth;
constexpr int Height = Constants::BoardMaxHeight;
constexpr int FullBoardCells = Width * Height;

// Every cell holds a piece; with `generation` the top row is made of generation cells.
std::shared_ptr<const LevelFormat> FullBoard(int width, int height, bool generation) {
    static const std::string Colours = "bgropy";
    static const std::string GenerationColours = "152346";
    std::vector<std::string> rows;
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const size_t colour = static_cast<size_t>(x + 2 * y) % Colours.size();
            if (x > 0)
                row += ' ';
            row += generation && y == height - 1 ? GenerationColours[colour] : Colours[colour];
        }
        rows.push_back(row);
    }
    return MakeLevel(rows);
}

// A drop request on a board where nothing can fall: FallTriggered, the board turning to its falling
// state, and one planning pass over every cell. Run on a full board and on a single cell, the
// difference is the pass over the other 98 cells.
void BM_DropRequest(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    BoardScene scene(BoardScene::TemplatesMadeInCode, 7);
    scene.LoadBoard(
        side == 1 ? FullBoard(1, 1, false) : FullBoard(Width, Height, false));
    FallManagerComponent& falling = scene.Falling();
    long allocated = 0;
    for (auto _ : state) {
        const long before = engine::testing::AllocationCount();
        falling.StartDropRoutineOrIncrementDropCounter();
        allocated += engine::testing::AllocationCount() - before;
        state.PauseTiming();
        scene.StepUntilStill();
        state.ResumeTiming();
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DropRequest)->Arg(1)->Arg(FullBoardCells)->ArgName("cells");

// Every piece of a full board with a generation row is destroyed at once; the board falls and
// refills until it is still. Timed are the frames stepped, not the set-up.
void BM_RefillAfterClearingFullBoard(benchmark::State& state) {
    double frames = 0;
    double seconds = 0;
    double filled = 0;
    for (auto _ : state) {
        std::optional<BoardScene> scene;
        scene.emplace(BoardScene::TemplatesMadeInCode, 7);
        scene->LoadBoard(FullBoard(Width, Height, true));
        std::vector<Item*> pieces;
        for (Tile* tile : scene->Grid().TileIterate())
            if (Item* piece = tile->GetItemAtOrder(Constants::ItemOrder::Mid))
                pieces.push_back(piece);
        // Removed all together: the falls start from the emptied board.
        EventManager::ShuffleMovementStarted();
        for (Item* piece : pieces)
            BoardScene::DestroyItem(*piece);
        EventManager::ShuffleMovementEnded();
        scene->Falling().StartDropRoutineOrIncrementDropCounter();

        const auto start = std::chrono::steady_clock::now();
        const int stepped = scene->StepUntilStill(5000);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        if (stepped < 0) {
            state.SkipWithError("the board never came to rest");
            break;
        }
        frames += stepped;
        seconds += elapsed.count();
        for (Tile* tile : scene->Grid().TileIterate())
            filled += tile->GetItemAtOrder(Constants::ItemOrder::Mid) ? 1 : 0;
        scene.reset();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["frames"] = frames / runs;
    state.counters["us_per_frame"] = frames > 0 ? seconds * 1e6 / frames : 0.0;
    state.counters["filled_cells"] = filled / runs;
}
BENCHMARK(BM_RefillAfterClearingFullBoard)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glimvale::testing
