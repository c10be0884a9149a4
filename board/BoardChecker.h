#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "board/GridSearch.h"
#include "board/TileMatrix.h"
#include "core/constants/Constants.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace glimvale {

class Board;
class Item;
class Piece;
class Tile;

// The questions that items, tools, power-ups, actions and piece generation ask about the
// current board without holding it: bounds, neighbours, tiles with pieces or free places,
// piece counts, and the two searches behind the hints (a random possible move, a random
// pair of neighbouring tools).
//
// All state is class-wide, so there is one board at a time: the board makes an instance
// (which carries nothing) and calls Configure on every LoadLevel; the checks then answer for
// that board's current grid. The board is held by a handle that forgets it when the board is
// destroyed; a check asked with no board throws std::logic_error. Main thread only.
class BoardChecker final {
public:
    // A description of the last power-up move ("Used hit single tile power up at (x, y)"),
    // for crash reports and the level-asset upload; empty until one is used.
    static inline std::string LastMove;

    static void Configure(Board& board);
    static bool HasBoard();
    // The configured board's grid, or nullptr without one.
    static const TileMatrix* TryGrid();

    // --- Positions -----------------------------------------------------------------------
    // Whether the tile (x, y) is a playing tile; std::out_of_range outside the grid.
    static bool IsInsideBorder(int x, int y);
    static bool IsWithinBounds(int x, int y);
    // Whether the cell at the item's world position, rounded up, is a playing cell.
    static bool ItemIsInsideBorder(const Item& item);
    // The tile (x, y), nullptr where none is stored; std::out_of_range outside the grid.
    static Tile* GetTile(int x, int y);
    // Neighbours of the tile at `index` (std::out_of_range outside the grid), read as the
    // walk goes: left, above, right, below; clockwise from the lower left; lower left, upper
    // left, upper right, lower right.
    static auto GetNeighbours4(engine::Vector2Int index);
    static auto GetNeighbours8(engine::Vector2Int index);
    static auto GetNeighboursDiagonal(engine::Vector2Int index);
    static float GetMiddleX();

    // --- Tiles with pieces and free places -------------------------------------------------
    static std::vector<Tile*> GetBoundaryTiles(std::span<Piece* const> pieceList,
                                               bool selectedBySpinner);
    static std::vector<Tile*> GetTilesWithTypeTop(Constants::ItemType itemType);
    static std::vector<Tile*> GetTilesWithBackgroundItems(std::span<Piece* const> pieceList);
    // Playing tiles whose top item is a still piece and that are not fly targets; the halves
    // split at row Height / 2 (the upper half takes that row).
    static std::vector<Tile*> GetAvailablePieceTiles();
    static std::vector<Tile*> GetAvailablePieceTilesOnTopHalf();
    static std::vector<Tile*> GetAvailablePieceTilesOnBottomHalf();
    static std::vector<Tile*> GetAvailableTilesWithNoItems(Constants::ItemOrder itemOrder);
    static std::vector<Tile*> GetLockedTilesWithNoItems(Constants::ItemOrder itemOrder);
    // The board's piece counts for the colours among `itemTypes`, a count of 0 given as 1.
    static std::map<Constants::ItemType, int> GetAllContainsCurrentPieceCountDictionary(
        std::span<const Constants::ItemType> itemTypes);

    // --- Hint searches ---------------------------------------------------------------------
    // The tiles of a possible link, walked from one extreme of a group of at least
    // MinimumGroupForMove touching pieces of one kind chosen at random; empty when no group
    // is that large.
    static constexpr int MinimumGroupForMove = 3;
    static std::vector<Tile*> GetRandomMove();
    // The buffers of the move search, kept by a caller that asks often; made for the grid
    // beforehand, the search allocates nothing.
    struct MoveSearchBuffers {
        std::vector<Tile*> candidates;
        GridSearch::SearchBuffers search;
        std::vector<Tile*> walk;
        std::vector<Tile*> move;
        void Reserve(const TileMatrix& grid);
    };
    // The same search in the caller's buffers: the tiles stay valid until their next search.
    static std::span<Tile* const> GetRandomMove(MoveSearchBuffers& buffers);
    // A still tool's tile and the tile of a still tool beside it (4-neighbourhood), taken in
    // a random order of the tool tiles; empty when no two still tools touch straight on.
    // Tiles that show a combo suggestion now are left out.
    static std::vector<Tile*> GetRandomTilesWithToolCombo();

private:
    // The configured board while it lives and has a grid.
    static const Board& CurrentBoard();
    static const TileMatrix& Grid();
    static const Tile& RequireTile(engine::Vector2Int index);

    static inline engine::Ref<Board> _board;
};

inline auto BoardChecker::GetNeighbours4(engine::Vector2Int index) {
    return Grid().GetNeighbours4(RequireTile(index));
}

inline auto BoardChecker::GetNeighbours8(engine::Vector2Int index) {
    return Grid().GetNeighbours8(RequireTile(index));
}

inline auto BoardChecker::GetNeighboursDiagonal(engine::Vector2Int index) {
    return Grid().GetNeighboursDiagonal(RequireTile(index));
}

}  // namespace glimvale
