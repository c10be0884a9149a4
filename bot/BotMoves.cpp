/*
 * Lists the moves a bot could make on the board as it stands, and rates each by its take: how many
 * items still wanted by the level's tasks it is estimated to remove. Find resets the shared
 * buffers, then runs the link, tool and power-up searches in turn; each appends its moves to one
 * list and their cells to another, where a move refers to them by first index and count. The
 * ratings look at the present grid only, without playing out falls or chain reactions. They share
 * one budget of open tasks, which must be refilled before each rating.
 */
#include "bot/BotMoves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "board/Board.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "items/Item.h"
#include "items/Piece.h"
#include "items/states/BasicItemStates.h"
#include "items/states/PieceStates.h"
#include "level/GameStateController.h"
#include "level/LevelManagerComponent.h"
#include "level/input/TouchStateController.h"
#include "platform/engine/Component.h"
#include "tools/Spinner.h"
#include "tools/Tool.h"
#include "tools/powerups/PowerUp.h"
#include "tools/states/ToolStates.h"

namespace glimvale {

namespace {

using engine::Vector2Int;
using Constants::ItemType;

// Clockwise from the left, with y pointing up. The order matters to the path search: among equally
// long paths the first one found is kept.
constexpr std::array<Vector2Int, 8> Neighbours8 = {
    Vector2Int(-1, 0), Vector2Int(-1, 1), Vector2Int(0, 1),  Vector2Int(1, 1),
    Vector2Int(1, 0),  Vector2Int(1, -1), Vector2Int(0, -1), Vector2Int(-1, -1)};
constexpr std::array<Vector2Int, 4> Neighbours4 = {Vector2Int(-1, 0), Vector2Int(0, 1),
                                                   Vector2Int(1, 0), Vector2Int(0, -1)};

// Where a tool set off in a cell hits, for the greedy bot's measure: a row, a column, or the
// cells within a radius. A kind not listed counts its own cell and the eight around it.
enum class Reach { Row, Column, Disc };
// The radius is read for Disc alone, so rows and columns carry 0.
struct ToolFootprint {
    ItemType kind;
    Reach reach;
    float radius;
};
// Distances run between cell centres. With 2.5, the offset (2, 1) at about 2.24 is hit and (2, 2)
// at about 2.83 is not, which gives a 5 x 5 square without its corners, 21 cells.
constexpr ToolFootprint ToolFootprints[] = {
    {ItemType::RocketHorizontal, Reach::Row, 0.0f},
    {ItemType::RocketVertical, Reach::Column, 0.0f},
    {ItemType::Bomb, Reach::Disc, 2.5f},
    {ItemType::Spinner, Reach::Disc, 2.5f},
    {ItemType::MegaSpinner, Reach::Disc, 3.5f},
};
// A diagonal neighbour is about 1.41 away and so within 1.5, while a cell two steps off is not.
constexpr ToolFootprint DefaultFootprint{ItemType::None, Reach::Disc, 1.5f};

const ToolFootprint& FootprintOf(ItemType kind) {
    for (const ToolFootprint& footprint : ToolFootprints)
        if (footprint.kind == kind)
            return footprint;
    return DefaultFootprint;
}

// The finger may use the tile: inside the border, neither locked nor closed by a tutorial.
bool Touchable(const Tile* tile, const TouchStateController* touch) {
    // Null gives false, so callers can pass the result of a grid lookup directly. Without a touch
    // controller only the tile's own lock is checked.
    return tile && tile->IsInsideBorder() && (touch ? touch->IsTileTouchable(*tile) : !tile->IsLocked());
}

// The piece on top of the tile when it may join a link now.
const Piece* LinkablePiece(const TileMatrix& grid, const TouchStateController* touch, Vector2Int cell) {
    const Tile* tile = grid.TryGet(cell.x, cell.y);
    if (!Touchable(tile, touch))
        return nullptr;
    // Only the top item is looked at, so a piece covered by something else does not count as
    // linkable.
    const auto* piece = engine::ComponentAs<Piece>(tile->GetTopDown());
    return piece && piece->IsLinkable() && piece->CanChangeStateTo<StatePieceLinked>() ? piece
                                                                                       : nullptr;
}

}  // namespace

void BotMoveFinder::Find(const Board& board, std::span<PowerUp* const> powerUps) {
    // Cleared before the early return below, so a board that takes no input yields an empty list
    // and not the moves of the last call.
    _moves.clear();
    _cells.clear();
    const TileMatrix* grid = board.TileMatrix();
    const GameStateController* gate = board.GameStateController();
    const LevelManagerComponent* level = board.LevelManager();
    // FindToolMoves dereferences the grid and the gate unchecked and relies on this test.
    if (!grid || !gate || !gate->IsTouchEnabled())
        return;
    _width = grid->Width();
    _height = grid->Height();
    const std::size_t cellCount = static_cast<std::size_t>(_width * _height);
    _onPath.assign(cellCount, 0);
    _linkColor.assign(cellCount, 0);
    _counted.assign(cellCount, 0);
    // With no level the task list stays empty; moves are still found, but each has a take of 0.
    _tasks.clear();
    if (level)
        for (const auto& [kind, left] : level->GetCurrentLevelTask())
            _tasks.push_back({kind, left});
    const TouchStateController* touch = board.TouchStateController();
    FindLinks(*grid, touch, touch ? touch->MinLinkCount : TouchStateController::DefaultMinLinkCount);
    FindToolMoves(board);
    FindPowerUpMoves(*grid, powerUps);
}

void BotMoveFinder::FindPowerUpMoves(const TileMatrix& grid, std::span<PowerUp* const> powerUps) {
    for (std::size_t index = 0; index < powerUps.size(); ++index) {
        const PowerUp* powerUp = powerUps[index];
        if (!powerUp || !powerUp->CanBeUsed())
            continue;
        // One move at most per power-up, on the accepted tile with the highest take. Starting from
        // -1 lets a tile with a take of 0 be chosen, and the strict comparison keeps the first of
        // equals, the lowest row and then the lowest x.
        std::optional<Vector2Int> best;
        int bestTake = -1;
        for (int y = 0; y < grid.Height(); ++y)
            for (int x = 0; x < grid.Width(); ++x) {
                const Tile* tile = grid.TryGet(x, y);
                if (!tile || !powerUp->AcceptsTile(*tile))
                    continue;
                ResetBudget();
                const int take = TakeFrom(tile->GetTopDown());
                if (take > bestTake) {
                    bestTake = take;
                    best = Vector2Int(x, y);
                }
            }
        if (!best)
            continue;
        const int first = static_cast<int>(_cells.size());
        _cells.push_back(*best);
        // The last value is the position in the caller's span, with null and unusable entries
        // counted, so it can index that span directly.
        _moves.push_back({BotMoveKind::PowerUp, first, 1, bestTake, static_cast<int>(index)});
    }
}

// Depth-first search with backtracking over neighbours of one colour. The step allowance is passed
// by reference and shared by the whole search from one start, because the number of possible paths
// grows explosively on a large patch of one colour. When it runs out, the longest path found so
// far stands, which need not be the longest there is.
void BotMoveFinder::ExtendPath(Vector2Int cell, std::uint8_t color, int& stepsLeft) {
    _path.push_back(cell);
    _onPath[Index(cell)] = 1;
    if (_path.size() > _longest.size())
        _longest = _path;
    for (const Vector2Int offset : Neighbours8) {
        if (stepsLeft <= 0)
            break;
        const Vector2Int next = cell + offset;
        // The bounds are tested first, so the index is never formed for a cell off the grid.
        if (next.x < 0 || next.x >= _width || next.y < 0 || next.y >= _height ||
            _onPath[Index(next)] || _linkColor[Index(next)] != color)
            continue;
        --stepsLeft;
        ExtendPath(next, color, stepsLeft);
    }
    // Frees the cell for other branches. Once the outermost call returns, the path is empty and no
    // cell is marked, as the next start requires.
    _onPath[Index(cell)] = 0;
    _path.pop_back();
}

void BotMoveFinder::FindLinks(const TileMatrix& grid, const TouchStateController* touch, int minLinkCount) {
    // The searches run on the colours of the pieces that may join a link, 0 elsewhere.
    for (int x = 0; x < _width; ++x)
        for (int y = 0; y < _height; ++y) {
            // The whole colour map is filled before any search starts, since a path may run into
            // cells that come later in the scan.
            const Piece* piece = LinkablePiece(grid, touch, Vector2Int(x, y));
            _linkColor[Index(Vector2Int(x, y))] =
                piece ? static_cast<std::uint8_t>(piece->color) : std::uint8_t{0};
        }
    for (int x = 0; x < _width; ++x)
        for (int y = 0; y < _height; ++y) {
            const std::uint8_t color = _linkColor[Index(Vector2Int(x, y))];
            if (color == 0)
                continue;
            _longest.clear();
            int stepsLeft = SearchStepsPerStart;
            ExtendPath(Vector2Int(x, y), color, stepsLeft);
            const int length = static_cast<int>(_longest.size());
            if (length < minLinkCount)
                continue;
            const int first = static_cast<int>(_cells.size());
            _cells.insert(_cells.end(), _longest.begin(), _longest.end());
            // Every leading part of a path is itself a valid link, so each allowed length becomes
            // a move sharing the same stored cells. With a minimum of 3 and a path of 5, three
            // moves of 3, 4 and 5 cells start at the same index.
            for (int count = minLinkCount; count <= length; ++count) {
                BotMove move{BotMoveKind::Link, first, count, 0};
                move.take = LinkTake(grid, CellsOf(move));
                _moves.push_back(move);
            }
        }
}

void BotMoveFinder::FindToolMoves(const Board& board) {
    const TileMatrix& grid = *board.TileMatrix();
    const GameStateController& gate = *board.GameStateController();
    const TouchStateController* touch = board.TouchStateController();
    // Restricts taps only: with no available pieces a spinner can still be offered as a swipe.
    const bool stillPieces = grid.GetAvailablePieceCount() > 0;
    for (int x = 0; x < grid.Width(); ++x)
        for (int y = 0; y < grid.Height(); ++y) {
            const Tile* tile = grid.TryGet(x, y);
            const Tool* tool = Touchable(tile, touch)
                                   ? engine::ComponentAs<Tool>(tile->GetTopDown())
                                   : nullptr;
            if (!tool)
                continue;
            const Vector2Int at(x, y);
            const bool atRest =
                tool->CurrentStateIs<StateItemStill>() || tool->CurrentStateIs<StateItemFalling>();
            // A spinner needs pieces to act on.
            if (!gate.IsTapDisabled() && atRest && (stillPieces || !engine::ComponentAs<Spinner>(tool))) {
                const int first = static_cast<int>(_cells.size());
                _cells.push_back(at);
                _moves.push_back({BotMoveKind::Tap, first, 1, ToolTake(grid, *tool, at)});
            }
            // Taps and swipes are gated separately, so a tool that cannot be tapped now may still
            // be swiped.
            if (gate.IsSwipeDisabled() || !tool->CanChangeStateTo<StateToolSwiping>())
                continue;
            for (const Vector2Int offset : Neighbours4) {
                const Vector2Int target = at + offset;
                const Tile* into = grid.TryGet(target.x, target.y);
                if (!Touchable(into, touch))
                    continue;
                const Item* top = into->GetTopDown();
                // A tool swiped at a blocker only comes back: no move is spent and nothing
                // changes, so a bot that chose it could choose it for ever.
                const bool detonatesOrMeets =
                    engine::ComponentAs<Tool>(top) || engine::ComponentAs<Piece>(top) ||
                    (!into->GetItemAtOrder(Constants::ItemOrder::Fore) &&
                     !into->GetItemAtOrder(Constants::ItemOrder::Mid));
                if (!detonatesOrMeets)
                    continue;
                // Rated from the target cell, where the swiped tool ends up. A tool already there
                // adds its own estimate, made with a freshly filled budget.
                int take = ToolTake(grid, *tool, target);
                if (const auto* other = engine::ComponentAs<Tool>(top))
                    take += ToolTake(grid, *other, target);
                const int first = static_cast<int>(_cells.size());
                // The order carries the direction: the tool's cell first, then the target.
                _cells.push_back(at);
                _cells.push_back(target);
                _moves.push_back({BotMoveKind::Swipe, first, 2, take});
            }
        }
}

// The item's own kind is tried against all tasks before its task type. A task with nothing left
// can still be returned; TakeFrom turns it down by the budget.
int BotMoveFinder::OpenTaskOf(const Item& item) const {
    for (const ItemType kind : {item.itemType, item.TaskType()})
        for (std::size_t task = 0; task < _tasks.size(); ++task)
            if (kind != ItemType::None && _tasks[task].kind == kind)
                return static_cast<int>(task);
    return -1;
}

void BotMoveFinder::ResetBudget() {
    _budget.clear();
    for (const OpenTask& task : _tasks)
        _budget.push_back(task.left);
    std::fill(_counted.begin(), _counted.end(), std::uint8_t{0});
}

// Counts an item and spends one unit of its task's budget. With 2 left and three matching items,
// the calls return 1, 1 and 0, so a move is not credited beyond what the task needs.
int BotMoveFinder::TakeFrom(const Item* item) {
    if (!item)
        return 0;
    const int task = OpenTaskOf(*item);
    if (task < 0 || _budget[static_cast<std::size_t>(task)] <= 0)
        return 0;
    --_budget[static_cast<std::size_t>(task)];
    return 1;
}

int BotMoveFinder::LinkTake(const TileMatrix& grid, std::span<const Vector2Int> cells) {
    if (_tasks.empty())
        return 0;
    ResetBudget();
    int take = 0;
    // The linked pieces and what lies under them, then the blockers beside the link.
    for (const Vector2Int cell : cells) {
        // Marking all linked cells before the second pass keeps them from being counted again as
        // neighbours of each other. The tile lookup needs no null check, because each cell of a
        // link was found to hold a piece.
        _counted[Index(cell)] = 1;
        for (const Item* item : grid.TryGet(cell.x, cell.y)->GetLayerItemsTopDown())
            take += TakeFrom(item);
    }
    for (const Vector2Int cell : cells)
        for (const Vector2Int offset : Neighbours4) {
            const Vector2Int beside = cell + offset;
            const Tile* tile = grid.TryGet(beside.x, beside.y);
            if (!tile || _counted[Index(beside)])
                continue;
            // A blocker that touches two linked cells is counted once.
            _counted[Index(beside)] = 1;
            take += TakeFrom(tile->GetItemBlocker());
        }
    return take;
}

int BotMoveFinder::ToolTake(const TileMatrix& grid, const Item& tool, Vector2Int at) {
    if (_tasks.empty())
        return 0;
    ResetBudget();
    const ToolFootprint& footprint = FootprintOf(tool.itemType);
    int take = 0;
    for (int x = 0; x < grid.Width(); ++x)
        for (int y = 0; y < grid.Height(); ++y) {
            const int dx = x - at.x;
            const int dy = y - at.y;
            const bool hit =
                footprint.reach == Reach::Row      ? dy == 0
                : footprint.reach == Reach::Column ? dx == 0
                                                   : std::sqrt(static_cast<float>(dx * dx + dy * dy)) <=
                                                         footprint.radius;
            // Only the top item of each tile counts here, unlike a link, which counts all layers.
            // Rows and columns span the full grid, whatever stands in between.
            const Tile* tile = hit ? grid.TryGet(x, y) : nullptr;
            if (tile && tile->IsInsideBorder())
                take += TakeFrom(tile->GetTopDown());
        }
    return take;
}

}  // namespace glimvale
