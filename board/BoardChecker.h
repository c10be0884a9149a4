#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "board/GridSearch.h"
#include "board/TileMatrix.h"
#include "core/constants/Constants.h"
#include "platform/engine/Math.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"

namespace glimvale {

class Board;
class Item;
class Piece;
class Tile;

// The questions that items, tools, power-ups, actions and piece generation ask about their
// scene's board: bounds, neighbours, tiles with pieces or free places, piece counts, and the
// two searches behind the hints (a random possible move, a random pair of neighbouring tools).
//
// Each board has one, configured on every LoadLevel, and provides it to its scene: askers find
// it through their own scene (`Of`), so two scenes' boards never answer for each other. The
// board is held by a handle that forgets it when the board is destroyed; a check asked with no
// board throws std::logic_error. Main thread only.
class BoardChecker final {
public:
    // The checker of the scene's board, or of the asker's scene's; nullptr without a board.
    static BoardChecker* In(const engine::Scene& scene);
    static BoardChecker* Of(const engine::Component& asker);
    // The asker's scene's, which must have a board: std::logic_error otherwise.
    static BoardChecker& RequireOf(const engine::Component& asker);

    // A description of the last power-up move ("Used hit single tile power up at (x, y)"),
    // for crash reports and the level-asset upload; empty until one is used.
    std::string lastMove;

    // The grid of the asker's scene's board, nullptr without one (or before its first level).
    static const TileMatrix* TryGridOf(const engine::Component& asker);

    void Configure(Board& board);
    bool HasBoard() const;
    // The configured board's grid, or nullptr without one.
    const TileMatrix* TryGrid();

    // --- Positions -----------------------------------------------------------------------
    // Whether the tile (x, y) is a playing tile; std::out_of_range outside the grid.
    bool IsInsideBorder(int x, int y);
    bool IsWithinBounds(int x, int y);
    // Whether the cell at the item's world position, rounded up, is a playing cell.
    bool ItemIsInsideBorder(const Item& item);
    // The tile (x, y), nullptr where none is stored; std::out_of_range outside the grid.
    Tile* GetTile(int x, int y);
    // Neighbours of the tile at `index` (std::out_of_range outside the grid), read as the
    // walk goes: left, above, right, below; clockwise from the lower left; lower left, upper
    // left, upper right, lower right.
    auto GetNeighbours4(engine::Vector2Int index);
    auto GetNeighbours8(engine::Vector2Int index);
    auto GetNeighboursDiagonal(engine::Vector2Int index);
    float GetMiddleX();

    // --- Tiles with pieces and free places -------------------------------------------------
    std::vector<Tile*> GetBoundaryTiles(std::span<Piece* const> pieceList,
                                               bool selectedBySpinner);
    std::vector<Tile*> GetTilesWithTypeTop(Constants::ItemType itemType);
    std::vector<Tile*> GetTilesWithBackgroundItems(std::span<Piece* const> pieceList);
    // Playing tiles whose top item is a still piece and that are not fly targets; the halves
    // split at row Height / 2 (the upper half takes that row).
    std::vector<Tile*> GetAvailablePieceTiles();
    std::vector<Tile*> GetAvailablePieceTilesOnTopHalf();
    std::vector<Tile*> GetAvailablePieceTilesOnBottomHalf();
    std::vector<Tile*> GetAvailableTilesWithNoItems(Constants::ItemOrder itemOrder);
    std::vector<Tile*> GetLockedTilesWithNoItems(Constants::ItemOrder itemOrder);
    // The board's piece counts for the colours among `itemTypes`, a count of 0 given as 1.
    std::map<Constants::ItemType, int> GetAllContainsCurrentPieceCountDictionary(
        std::span<const Constants::ItemType> itemTypes);

    // --- Hint searches ---------------------------------------------------------------------
    // The tiles of a possible link, walked from one extreme of a group of at least
    // MinimumGroupForMove touching pieces of one kind chosen at random; empty when no group
    // is that large.
    static constexpr int MinimumGroupForMove = 3;
    std::vector<Tile*> GetRandomMove();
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
    std::span<Tile* const> GetRandomMove(MoveSearchBuffers& buffers);
    // A still tool's tile and the tile of a still tool beside it (4-neighbourhood), taken in
    // a random order of the tool tiles; empty when no two still tools touch straight on.
    // Tiles that show a combo suggestion now are left out.
    std::vector<Tile*> GetRandomTilesWithToolCombo();

private:
    // The configured board while it lives and has a grid.
    const Board& CurrentBoard();
    const TileMatrix& Grid();
    const Tile& RequireTile(engine::Vector2Int index);

    engine::Ref<Board> _board;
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
