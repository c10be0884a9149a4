#pragma once

#include <array>
#include <functional>
#include <limits>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "board/Tile.h"
#include "board/Traversal.h"
#include "core/constants/Constants.h"
#include "core/level/LevelFormat.h"
#include "core/state/WorkMonitor.h"
#include "items/Item.h"
#include "items/Piece.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "tools/Tool.h"

namespace glimvale {

// The board's grid of tiles, made from a level record for each level. x is the column from
// the left, y the row from the bottom, both from 0; a tile's world position is (x, y, 0).
// Cell (x, y) of the grid is cell Offset + (x, y) of the record: the grid leaves out the
// empty columns at the record's left and the empty rows at its bottom.
//
// It answers the geometric questions (bounds, playing area, neighbours, blast areas,
// distances, lines, fill tests), walks the board, and searches it. Traversals walk column by
// column from x = 0, bottom-up within a column, produce their elements on demand without
// allocating and read the board as they go. The searches return new lists.
//
// The grid refers to its tiles (scene objects of the level) and owns none of them.
class TileMatrix final : public IWorkMonitorable {
public:
    static constexpr int BoardWidth = Constants::BoardMaxWidth;
    static constexpr int BoardHeight = Constants::BoardMaxHeight;

    // Throws std::invalid_argument for a record with a missing cell or one whose grid would
    // have a negative size.
    explicit TileMatrix(const LevelFormat& level);

    int Width() const { return _width; }
    int Height() const { return _height; }
    engine::Vector2Int Offset() const { return _offset; }

    // The tile of a cell, or nullptr while none is stored there. std::out_of_range outside
    // the grid.
    Tile* operator()(int x, int y) const;
    void Set(int x, int y, Tile* tile);
    // The tile of a cell, or nullptr outside the grid or while none is stored there.
    Tile* TryGet(int x, int y) const { return IsWithinBounds(x, y) ? Cell(x, y) : nullptr; }

    // --- Position tests -------------------------------------------------------------------
    bool IsWithinBounds(int x, int y) const { return x >= 0 && x < _width && y >= 0 && y < _height; }
    bool IsInsideBorder(int x, int y) const;
    // With diagonal steps onto tools disabled, a tool is adjacent only straight on.
    bool IsAdjacent(const Tile& previous, const Tile& next, bool toolDiagonalEnabled) const;

    // --- Neighbours (cells outside the playing area included, never beyond the grid) -----
    // Left, above, right, below.
    auto GetNeighbours4(const Tile& tile) const;
    // Clockwise from the lower left.
    auto GetNeighbours8(const Tile& tile) const;
    // Lower left, upper left, upper right, lower right.
    auto GetNeighboursDiagonal(const Tile& tile) const;

    // --- Blast shapes and distances -------------------------------------------------------
    // The square of side 2 * range + 1 around the blast position cut to integers towards
    // zero, column by column; nothing for a negative range.
    auto GetBlastHitTiles(const engine::Vector3& blastPosition, int range) const;
    // The positions in the disc of `range` around (x, y) within the grid, without the centre.
    std::vector<engine::Vector2Int> GetBlastNeighbor(int x, int y, float range) const;
    // The same disc as offsets from its centre, the grid left aside.
    static std::vector<engine::Vector2Int> GetBlastNeighborOffsets(float range);
    float FindMaxDistanceToCorners(int x, int y) const;
    // The playing cells of the row (left to right) or column (bottom to top) of `index`.
    std::vector<engine::Vector2Int> GetHorizontalLineLocations(engine::Vector2Int index) const;
    std::vector<engine::Vector2Int> GetVerticalLineLocations(engine::Vector2Int index) const;

    // --- Fill tests for an item on (x, y) -----------------------------------------------
    // Straight down into the first playing cell below, across gaps in the playing area.
    bool IsFillableBelow(int x, int y) const;
    bool IsFillableBelowLeft(int x, int y) const;
    bool IsFillableBelowRight(int x, int y) const;

    // Whether any item, queue or tile on the board is busy.
    bool HasWorkInProgress() const override;

    // --- Traversals -----------------------------------------------------------------------
    // Every stored tile.
    auto TileIterate() const;
    auto GetAllInsideBorderTiles() const;
    // The top items of the playing tiles that are pieces, or tools.
    auto PieceIterate() const;
    auto ToolIterate() const;
    // Every item of each playing tile, fore, mid, back; queued items are not included.
    auto ItemIterate() const;
    // A tile once for each of its tools and blockers, on all cells.
    auto BlockerIterateTile() const;
    // The item at `itemOrder` of each tile where it is of class T and kind `itemType`.
    template <class T>
    auto ItemIterate(Constants::ItemType itemType, Constants::ItemOrder itemOrder) const;
    // The topmost item of class T of each tile that has one.
    template <class T>
    auto ItemIterate() const;
    // The tiles that hold an item of class T in any layer.
    template <class T>
    auto ItemIterateTile() const;

    // --- Searches -------------------------------------------------------------------------
    // Playing tiles whose top item is a still piece, not reserved as a fly target, and whose
    // piece satisfies `condition` when one is given.
    std::vector<Tile*> GetAvailablePieceTiles(
        const std::function<bool(const Piece&)>& condition = {}) const;
    // The same tiles, without a condition, walked in board order without a list.
    auto AvailablePieceTileIterate() const;
    static bool HoldsAvailablePiece(const Tile& tile);
    // Counts no further than `atMost`.
    int GetAvailablePieceCount(int atMost = std::numeric_limits<int>::max()) const;
    int ToolCount() const;
    std::vector<Tile*> GetTilesWithTypeTop(Constants::ItemType itemType) const;
    // For each piece in order, its tile when that tile has a back item.
    std::vector<Tile*> GetTilesWithBackgroundItems(std::span<Piece* const> pieces) const;
    // Tiles where an item of layer `itemOrder` may be put, unlocked or locked.
    std::vector<Tile*> GetAvailableTilesWithNoItems(Constants::ItemOrder itemOrder) const;
    std::vector<Tile*> GetLockedTilesWithNoItems(Constants::ItemOrder itemOrder) const;
    std::set<Constants::ItemType> GetTaskFlyActionTypes() const;
    // The six colours with the number of still or falling pieces of each, most first; equal
    // counts keep the colour order. A counted piece of another colour is an error
    // (std::out_of_range).
    std::vector<std::pair<Constants::ItemColor, int>> GetMaxPieceColor() const;
    std::vector<Piece*> GetSameColoredPieces() const;
    // The tiles that take a link's (or a spinner selection's) neighbour effect, one entry
    // per hit; the link's own tiles are taken out again.
    std::vector<Tile*> GetBoundaryTiles(std::span<Tile* const> tiles, bool selectedBySpinner) const;
    // The same into `boundary`, whose room is reused.
    void GetBoundaryTiles(std::span<Tile* const> tiles, bool selectedBySpinner,
                          std::vector<Tile*>& boundary) const;
    std::vector<Tile*> GetBoundaryTiles(std::span<Piece* const> pieceList,
                                        bool selectedBySpinner) const;
    // A random tile of the list with two adjacent piece tiles, and those two; the three are
    // taken out of the caller's list. Empty, with the list unchanged, when none qualifies.
    std::vector<Tile*> Get3AdjacentIndices(std::vector<Tile*>& allPieceTiles) const;

private:
    static constexpr std::array<engine::Vector2Int, 4> Neighbours4{
        {{-1, 0}, {0, 1}, {1, 0}, {0, -1}}};
    static constexpr std::array<engine::Vector2Int, 8> Neighbours8{
        {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}}};
    static constexpr std::array<engine::Vector2Int, 4> NeighboursDiagonal{
        {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}};

    // The stored tiles in board order, each once.
    struct CellCursor {
        int x = 0;
        int y = 0;
        Tile* Next(const TileMatrix& grid);
    };

    static engine::Vector2Int FindFirstNonEmptyTileMatrixOffset(const LevelFormat& level);
    Tile* Cell(int x, int y) const { return _tiles[static_cast<size_t>(x * _height + y)].Get(); }
    // The tiles selected by `select` (a tile to a pointer, nullptr to skip) in board order.
    template <class Select>
    auto WalkCells(Select select) const;
    // For each stored tile the pointers `expand` puts into an array of three (nullptr to
    // skip), taken when the walk reaches the tile.
    template <class Expand>
    auto WalkCellsExpanded(Expand expand) const;
    template <size_t N>
    auto OffsetWalk(const Tile& tile, const std::array<engine::Vector2Int, N>& offsets) const;
    bool IsFillableDiagonal(int x, int y, int targetColumn) const;
    bool IsBlockedByBlocker(int x, int y) const;
    std::vector<Tile*> GetTilesWithNoItems(Constants::ItemOrder itemOrder, bool locked) const;
    template <class Tiles>
    void BoundaryTiles(Tiles&& tiles, bool selectedBySpinner, std::vector<Tile*>& boundary) const;

    engine::Vector2Int _offset;
    int _width = 0;
    int _height = 0;
    std::vector<engine::Ref<Tile>> _tiles;  // column by column
};

// --- traversals ------------------------------------------------------------------------------

template <class Select>
auto TileMatrix::WalkCells(Select select) const {
    using Element = decltype(select(std::declval<Tile&>()));
    return Traversal([this, select, cursor = CellCursor{}]() mutable -> Element {
        while (Tile* tile = cursor.Next(*this))
            if (Element element = select(*tile))
                return element;
        return nullptr;
    });
}

template <class Expand>
auto TileMatrix::WalkCellsExpanded(Expand expand) const {
    using Elements = decltype(expand(std::declval<Tile&>()));
    using Element = typename Elements::value_type;
    return Traversal([this, expand, cursor = CellCursor{}, elements = Elements{},
                      next = Elements{}.size()]() mutable -> Element {
        for (;;) {
            while (next < elements.size())
                if (Element element = elements[next++])
                    return element;
            Tile* tile = cursor.Next(*this);
            if (!tile)
                return nullptr;
            elements = expand(*tile);
            next = 0;
        }
    });
}

template <size_t N>
auto TileMatrix::OffsetWalk(const Tile& tile,
                            const std::array<engine::Vector2Int, N>& offsets) const {
    // The centre is read when a walk starts.
    return Traversal([this, centreTile = &tile, &offsets, centre = engine::Vector2Int{},
                      next = size_t{0}, started = false]() mutable -> Tile* {
        if (!started) {
            centre = {centreTile->xIndex, centreTile->yIndex};
            started = true;
        }
        while (next < offsets.size()) {
            const engine::Vector2Int cell = centre + offsets[next++];
            if (Tile* neighbour = TryGet(cell.x, cell.y))
                return neighbour;
        }
        return nullptr;
    });
}

inline auto TileMatrix::GetNeighbours4(const Tile& tile) const {
    return OffsetWalk(tile, Neighbours4);
}

inline auto TileMatrix::GetNeighbours8(const Tile& tile) const {
    return OffsetWalk(tile, Neighbours8);
}

inline auto TileMatrix::GetNeighboursDiagonal(const Tile& tile) const {
    return OffsetWalk(tile, NeighboursDiagonal);
}

inline auto TileMatrix::GetBlastHitTiles(const engine::Vector3& blastPosition, int range) const {
    const engine::Vector2Int centre(static_cast<int>(blastPosition.x),
                                    static_cast<int>(blastPosition.y));
    return Traversal(
        [this, centre, range, i = centre.x - range, j = centre.y - range]() mutable -> Tile* {
            for (; i <= centre.x + range; ++i, j = centre.y - range)
                while (j <= centre.y + range)
                    if (Tile* tile = TryGet(i, j++))
                        return tile;
            return nullptr;
        });
}

inline auto TileMatrix::TileIterate() const {
    return WalkCells([](Tile& tile) { return &tile; });
}

inline auto TileMatrix::GetAllInsideBorderTiles() const {
    return WalkCells([](Tile& tile) { return tile.IsInsideBorder() ? &tile : nullptr; });
}

inline auto TileMatrix::AvailablePieceTileIterate() const {
    return WalkCells([](Tile& tile) { return HoldsAvailablePiece(tile) ? &tile : nullptr; });
}

inline auto TileMatrix::PieceIterate() const {
    return WalkCells([](Tile& tile) -> Piece* {
        return tile.IsInsideBorder() ? engine::ComponentAs<Piece>(tile.GetTopDown()) : nullptr;
    });
}

inline auto TileMatrix::ToolIterate() const {
    return WalkCells([](Tile& tile) -> Tool* {
        return tile.IsInsideBorder() ? engine::ComponentAs<Tool>(tile.GetTopDown()) : nullptr;
    });
}

inline auto TileMatrix::ItemIterate() const {
    return WalkCellsExpanded([](Tile& tile) {
        return tile.IsInsideBorder() ? tile.GetLayerItemsTopDown() : std::array<Item*, 3>{};
    });
}

inline auto TileMatrix::BlockerIterateTile() const {
    return WalkCellsExpanded([](Tile& tile) {
        std::array<Tile*, 3> hits{};
        size_t count = 0;
        for (Item* item : tile.GetLayerItemsTopDown())
            if (item && static_cast<int>(item->itemType) >= 1000)
                hits[count++] = &tile;
        return hits;
    });
}

template <class T>
auto TileMatrix::ItemIterate(Constants::ItemType itemType, Constants::ItemOrder itemOrder) const {
    return WalkCells([itemType, itemOrder](Tile& tile) -> T* {
        auto* item = engine::ComponentAs<T>(tile.GetItemAtOrder(itemOrder));
        return item && item->itemType == itemType ? item : nullptr;
    });
}

template <class T>
auto TileMatrix::ItemIterate() const {
    return WalkCells([](Tile& tile) { return tile.GetTopDown<T>(); });
}

template <class T>
auto TileMatrix::ItemIterateTile() const {
    return WalkCells([](Tile& tile) { return tile.GetTopDown<T>() ? &tile : nullptr; });
}

}  // namespace glimvale
