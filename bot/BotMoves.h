#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/constants/Constants.h"
#include "platform/engine/Math.h"

namespace glimvale {

class Board;
class Item;
class PowerUp;
class TileMatrix;
class TouchStateController;

enum class BotMoveKind : std::uint8_t { Link, Tap, Swipe, PowerUp };

// A move the board allows, as a finger would make it: a link drawn through its cells in
// order, a tap on the tool in its one cell, or a swipe of the tool in its first cell into its
// second; each costs one move. A power-up aimed at its one cell costs no move but a unit of
// its stock. `take` is how many items of the open tasks the move hits directly, by the greedy
// bot's measure.
struct BotMove {
    BotMoveKind kind = BotMoveKind::Link;
    int firstCell = 0;  // into BotMoveFinder::CellsOf's storage
    int cellCount = 0;
    int take = 0;
    int powerUp = -1;  // a power-up move: into the list Find was given
};

// The one place the bots learn what they may do on a still board. Links follow the touch
// rules: pieces of one colour that may join a link, each an eight-neighbour of the one before,
// none twice, at least the touch's shortest played length. From every piece a bounded depth-
// first search finds its longest such path, and every start of it from that length on is a
// move (so each piece offers a link of every length it reaches). Tools at rest offer a tap
// (a spinner only while a still piece is on the board) and a swipe into each straight
// neighbour inside the border that is neither locked nor closed by a tutorial, as the touch
// gate allows, where the tool
// goes off or meets another tool: one swiped at a blocker only comes back, for nothing.
//
// The lists are kept and refilled, so once they have grown a search allocates nothing.
class BotMoveFinder {
public:
    // Tiles one start's search may step onto; enough for the longest links a 9 x 11 board
    // offers in practice, and a bound on a board of one colour.
    static constexpr int SearchStepsPerStart = 200;

    // The moves the board allows now; none without a grid or while the touch gate is shut.
    // Each of `powerUps` that can be used now adds one move: its tile that takes most from
    // the open tasks, the first in board order among equals.
    void Find(const Board& board, std::span<PowerUp* const> powerUps = {});

    std::span<const BotMove> Moves() const { return _moves; }
    std::span<const engine::Vector2Int> CellsOf(const BotMove& move) const {
        return std::span<const engine::Vector2Int>(_cells).subspan(
            static_cast<std::size_t>(move.firstCell), static_cast<std::size_t>(move.cellCount));
    }

private:
    struct OpenTask {
        Constants::ItemType kind;
        int left;
    };

    void FindLinks(const TileMatrix& grid, const TouchStateController* touch, int minLinkCount);
    void ExtendPath(engine::Vector2Int cell, std::uint8_t color, int& stepsLeft);
    void FindToolMoves(const Board& board);
    void FindPowerUpMoves(const TileMatrix& grid, std::span<PowerUp* const> powerUps);
    // The open task that `item` counts for, by its own kind first; -1 for none.
    int OpenTaskOf(const Item& item) const;
    int LinkTake(const TileMatrix& grid, std::span<const engine::Vector2Int> cells);
    int ToolTake(const TileMatrix& grid, const Item& tool, engine::Vector2Int at);
    // Counts what the cells' items give the open tasks, each task at most what it still needs;
    // `_budget` carries what is left across one move's calls.
    void ResetBudget();
    int TakeFrom(const Item* item);
    std::size_t Index(engine::Vector2Int cell) const {
        return static_cast<std::size_t>(cell.y * _width + cell.x);
    }

    std::vector<BotMove> _moves;
    std::vector<engine::Vector2Int> _cells;
    std::vector<engine::Vector2Int> _path;
    std::vector<engine::Vector2Int> _longest;
    std::vector<std::uint8_t> _linkColor;  // by cell: the colour of a piece that may link, or 0
    std::vector<std::uint8_t> _onPath;     // by cell, for the search
    std::vector<std::uint8_t> _counted;  // by cell, for one move's take
    std::vector<OpenTask> _tasks;
    std::vector<int> _budget;
    int _width = 0;
    int _height = 0;
};

}  // namespace glimvale
