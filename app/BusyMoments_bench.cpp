// The busiest moments of play, at full fidelity on the largest shipped level: the whole game
// runs (level scene, board, touch, interface) and a finger makes each move through the
// engine's pointer, as a player would. One iteration is one moment: the board is made ready
// for it outside the timing (the pieces of a path turned to one colour, tools put in place of
// pieces), then every frame from the finger's press until the board is still again with touch
// open is timed. The figures are those of FrameTimings, one run a moment, after warm-up
// moments enough for the pools and buffers to grow to what play asks of them. The game goes on
// from moment to moment: the level is played with tasks too large to meet and moves enough for
// every moment.
//
// The moments: a 12-piece link's release (the long-link blast), a bomb swiped onto a rocket, a
// spinner onto a magic ball, a magic ball onto a bomb, and a magic ball tapped with a bomb set
// off once its three minis fly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BotGame.h"
#include "board/Board.h"
#include "board/BoardStateController.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "board/testing/FrameTimings.h"
#include "core/events/EventManager.h"
#include "core/level/LevelFormat.h"
#include "core/level/LevelLibrary.h"
#include "items/Piece.h"
#include "items/states/BasicItemStates.h"
#include "level/GameStateController.h"
#include "level/LevelManagerComponent.h"
#include "level/input/PointerDriver.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "tools/MagicBall.h"
#include "tools/MagicBallControllerComponent.h"
#include "tools/Tool.h"
#include "tools/states/ToolStates.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using engine::Vector2Int;

constexpr int MaxFramesToRest = 3000;
constexpr int WarmUpMoments = 4;
constexpr int LongLinkLength = 12;
constexpr int EndlessCount = 99999;

// What a finger does in one frame of a moment.
struct FingerStep {
    enum Kind { Press, Drag, Release } kind;
    Vector2Int cell;
};

// A moment made ready: the finger's steps from the press on, one a frame, and what else
// happens before a frame (`extra(frame)`, false while it still has something to do).
struct Moment {
    std::vector<FingerStep> finger;
    std::function<bool(int frame)> extra = [](int) { return true; };
};

// The level's lessons would close the cells the moments need: the level played here, with
// its tasks and moves stretched, is no shipped level, so the first level's lesson would come.
HeadlessBatchOptions WithoutTutorials() {
    HeadlessBatchOptions options;
    options.tutorials = false;
    return options;
}

// A game of the largest level kept at rest between moments.
class Stage {
public:
    Stage() {
        LevelFormat level =
            *engine::Resources::Load<LevelLibrary>(LevelLibrary::MainResourceName)->LargestLevel();
        for (LevelTask& task : level.levelTasks)
            task.count = EndlessCount;
        level.moveCount = EndlessCount;
        _level = std::make_shared<const LevelFormat>(std::move(level));
    }

    const std::string& LevelName() const { return _level->name; }

    // The board at rest with touch open, on a new game when the last one ended; none when a
    // new game never came to rest.
    Board* Ready() {
        if (!_board || _board->LevelManager()->IsLevelEndRoutineStarted() || !Rest()) {
            _game.reset();
            _board = nullptr;
            _game = std::make_unique<BotGame>(_options, _level, _seed++);
            _board = _game->Start();
            if (!_board || !Rest())
                return nullptr;
        }
        return _board;
    }

    // Puts an item of `kind` in place of the top item at `cell`.
    void Place(ItemType kind, Vector2Int cell) {
        Tile& tile = *_board->TileMatrix()->TryGet(cell.x, cell.y);
        if (Item* top = tile.GetTopDown())
            top->ChangeState<StateItemDestroy>();
        EventManager::CreateItem(kind, cell.x, cell.y, true, nullptr, 0);
    }

    // Steps until the board is still with touch open; false when it does not come.
    bool Rest() {
        for (int frame = 0; frame < MaxFramesToRest; ++frame) {
            if (IsAtRest())
                return true;
            Step();
        }
        return false;
    }

    // The moment's frames, timed, until the finger is done and the board at rest again; the
    // seconds they took, or a negative number when the board never came to rest.
    double Play(testing::FrameTimings& timings, const Moment& moment) {
        bool extraDone = false;
        const auto beforeFrame = [&](int frame) {
            if (frame < static_cast<int>(moment.finger.size()))
                Finger(moment.finger[static_cast<std::size_t>(frame)]);
            extraDone = moment.extra(frame) || extraDone;
            _pointer.FeedNextFrame();
        };
        int frames = 0;
        const auto done = [&] {
            return ++frames > static_cast<int>(moment.finger.size()) && extraDone && IsAtRest();
        };
        return timings.Run(_game->Engine(), _options.frameSeconds, MaxFramesToRest, done,
                           beforeFrame);
    }

    Board& CurrentBoard() { return *_board; }

private:
    bool IsAtRest() const {
        const BoardStateController* states = _board->BoardStateController();
        const GameStateController* gate = _board->GameStateController();
        return states && states->IsBoardStateStill() && !_board->HasWorkInProgress() && gate &&
               gate->IsTouchEnabled();
    }
    void Step() {
        _pointer.FeedNextFrame();
        _game->Engine().Step(_options.frameSeconds);
    }
    void Finger(const FingerStep& step) {
        const Tile* tile = _board->TileMatrix()->TryGet(step.cell.x, step.cell.y);
        const engine::Vector2 world = tile->transform().position().xy();
        switch (step.kind) {
        case FingerStep::Press: _pointer.Press(world); break;
        case FingerStep::Drag: _pointer.DragTo(world); break;
        case FingerStep::Release: _pointer.Release(); break;
        }
    }

    const HeadlessBatchOptions _options = WithoutTutorials();
    std::shared_ptr<const LevelFormat> _level;
    int _seed = 1;
    std::unique_ptr<BotGame> _game;
    Board* _board = nullptr;
    PointerDriver _pointer{PointerDevice::Touch};
};

bool HoldsLinkablePiece(const TileMatrix& grid, Vector2Int cell) {
    const Tile* tile = grid.TryGet(cell.x, cell.y);
    const Piece* piece = tile && tile->IsInsideBorder() ? tile->GetTopDown<Piece>() : nullptr;
    return piece && piece->IsLinkable();
}

constexpr Vector2Int StraightSteps[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

// A path of `length` cells of linkable pieces, whatever their colours, each a straight
// neighbour of the one before, found depth first from the middle of the grid outwards.
bool ExtendPath(const TileMatrix& grid, std::vector<Vector2Int>& path, int length) {
    if (static_cast<int>(path.size()) == length)
        return true;
    for (const Vector2Int step : StraightSteps) {
        const Vector2Int next = path.back() + step;
        if (!HoldsLinkablePiece(grid, next) ||
            std::find(path.begin(), path.end(), next) != path.end())
            continue;
        path.push_back(next);
        if (ExtendPath(grid, path, length))
            return true;
        path.pop_back();
    }
    return false;
}

// The cells by their distance from the middle of the grid, nearest first.
std::vector<Vector2Int> CellsFromTheMiddle(const TileMatrix& grid) {
    std::vector<Vector2Int> cells;
    for (int x = 0; x < grid.Width(); ++x)
        for (int y = 0; y < grid.Height(); ++y)
            cells.emplace_back(x, y);
    const auto distance = [&](Vector2Int cell) {
        return std::abs(2 * cell.x - grid.Width()) + std::abs(2 * cell.y - grid.Height());
    };
    std::stable_sort(cells.begin(), cells.end(),
                     [&](Vector2Int a, Vector2Int b) { return distance(a) < distance(b); });
    return cells;
}

std::optional<std::vector<Vector2Int>> FindPath(const TileMatrix& grid, int length) {
    for (const Vector2Int start : CellsFromTheMiddle(grid)) {
        if (!HoldsLinkablePiece(grid, start))
            continue;
        std::vector<Vector2Int> path{start};
        if (ExtendPath(grid, path, length))
            return path;
    }
    return std::nullopt;
}

// Two straight neighbours holding linkable pieces, nearest the middle.
std::optional<std::pair<Vector2Int, Vector2Int>> FindPair(const TileMatrix& grid) {
    if (std::optional<std::vector<Vector2Int>> path = FindPath(grid, 2))
        return std::pair((*path)[0], (*path)[1]);
    return std::nullopt;
}

bool HoldsTool(const TileMatrix& grid, Vector2Int cell, ItemType kind) {
    const Tile* tile = grid.TryGet(cell.x, cell.y);
    const Tool* tool = tile ? tile->GetTopDown<Tool>() : nullptr;
    return tool && tool->itemType == kind;
}

// --- The moments ---------------------------------------------------------------------------

// The pieces of a path of 12 turned to the first one's colour, then linked and released.
std::optional<Moment> LongLinkRelease(Stage& stage) {
    Board& board = stage.CurrentBoard();
    const std::optional<std::vector<Vector2Int>> path =
        FindPath(*board.TileMatrix(), LongLinkLength);
    if (!path)
        return std::nullopt;
    const auto pieceAt = [&](Vector2Int cell) {
        return board.TileMatrix()->TryGet(cell.x, cell.y)->GetTopDown<Piece>();
    };
    const ItemType kind = pieceAt(path->front())->itemType;
    for (const Vector2Int cell : *path)
        if (pieceAt(cell)->itemType != kind)
            stage.Place(kind, cell);
    if (!stage.Rest())
        return std::nullopt;
    for (const Vector2Int cell : *path)
        if (!HoldsLinkablePiece(*board.TileMatrix(), cell) || pieceAt(cell)->itemType != kind)
            return std::nullopt;
    Moment moment;
    moment.finger.push_back({FingerStep::Press, path->front()});
    for (std::size_t index = 1; index < path->size(); ++index)
        moment.finger.push_back({FingerStep::Drag, (*path)[index]});
    moment.finger.push_back({FingerStep::Release, path->back()});
    return moment;
}

// `swiped` put beside `target`, then swiped onto it.
std::optional<Moment> Combo(Stage& stage, ItemType swiped, ItemType target) {
    Board& board = stage.CurrentBoard();
    const auto pair = FindPair(*board.TileMatrix());
    if (!pair)
        return std::nullopt;
    stage.Place(swiped, pair->first);
    stage.Place(target, pair->second);
    if (!stage.Rest() || !HoldsTool(*board.TileMatrix(), pair->first, swiped) ||
        !HoldsTool(*board.TileMatrix(), pair->second, target))
        return std::nullopt;
    Moment moment;
    moment.finger = {{FingerStep::Press, pair->first},
                     {FingerStep::Drag, pair->second},
                     {FingerStep::Release, pair->second}};
    return moment;
}

// A magic ball tapped; once its minis fly, a bomb put elsewhere is set off.
std::optional<Moment> MinisFlyingThroughABlast(Stage& stage) {
    Board& board = stage.CurrentBoard();
    const auto pair = FindPair(*board.TileMatrix());
    if (!pair)
        return std::nullopt;
    const std::vector<Vector2Int> cells = CellsFromTheMiddle(*board.TileMatrix());
    const auto bombCell = std::find_if(cells.rbegin(), cells.rend(), [&](Vector2Int cell) {
        return HoldsLinkablePiece(*board.TileMatrix(), cell);
    });
    if (bombCell == cells.rend())
        return std::nullopt;
    stage.Place(ItemType::MagicBall, pair->first);
    stage.Place(ItemType::Bomb, *bombCell);
    if (!stage.Rest() || !HoldsTool(*board.TileMatrix(), pair->first, ItemType::MagicBall) ||
        !HoldsTool(*board.TileMatrix(), *bombCell, ItemType::Bomb))
        return std::nullopt;
    Moment moment;
    moment.finger = {{FingerStep::Press, pair->first}, {FingerStep::Release, pair->first}};
    moment.extra = [&board, bomb = *bombCell, set = false](int) mutable {
        if (set)
            return true;
        const TileMatrix& grid = *board.TileMatrix();
        const MagicBallControllerComponent* minis = board.MagicBallController();
        if (minis && minis->LiveMagicBallJrCount() >= MagicBall::MagicBallJrCount &&
            HoldsTool(grid, bomb, ItemType::Bomb)) {
            grid.TryGet(bomb.x, bomb.y)->GetTopDown<Tool>()->ChangeState<StateToolDetonating>();
            set = true;
        }
        return set;
    };
    return moment;
}

void BM_BusyMoment(benchmark::State& state,
                   const std::function<std::optional<Moment>(Stage&)>& prepare) {
    Stage stage;
    testing::FrameTimings warmUp;
    testing::FrameTimings timings;
    int played = 0;
    for (auto _ : state) {
        for (;;) {
            std::optional<Moment> moment;
            if (stage.Ready())
                moment = prepare(stage);
            if (!moment) {
                state.SkipWithError("the board could not be made ready for the moment");
                return;
            }
            testing::FrameTimings& record = played < WarmUpMoments ? warmUp : timings;
            const double seconds = stage.Play(record, *moment);
            if (seconds < 0) {
                state.SkipWithError("the board never came to rest after the moment");
                return;
            }
            if (played++ >= WarmUpMoments) {
                state.SetIterationTime(seconds);
                break;
            }
        }
    }
    timings.Report(state);
    state.SetLabel(stage.LevelName());
}

BENCHMARK_CAPTURE(BM_BusyMoment, long_link_release, LongLinkRelease)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BusyMoment, bomb_onto_rocket,
                  [](Stage& stage) { return Combo(stage, ItemType::Bomb, ItemType::RocketHorizontal); })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BusyMoment, spinner_onto_magic_ball,
                  [](Stage& stage) { return Combo(stage, ItemType::Spinner, ItemType::MagicBall); })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BusyMoment, magic_ball_onto_bomb,
                  [](Stage& stage) { return Combo(stage, ItemType::MagicBall, ItemType::Bomb); })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BusyMoment, minis_flying_through_a_blast, MinisFlyingThroughABlast)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glimvale
