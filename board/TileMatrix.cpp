/*
 * Keeps the board's tiles in one flat array, cropped so that the level's leading empty columns and
 * rows are left out, and answers the questions of falling, linking and blasting about it. The
 * constructor only sizes the grid; cells hold no tile until Set fills them, so the walks and tests
 * here allow for a missing tile. Row 0 is the lowest and items fall towards smaller y. The fill
 * tests build on each other: the diagonal ones first ask whether a blocker cuts the target off
 * from above. The searches read the layers, states and reservations of the tiles and leave the
 * grid itself unchanged.
 */
#include "board/TileMatrix.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/extensions/DovraCollectionExtensions.h"
#include "core/extensions/IterationUtilities.h"
#include "items/blockers/ContainerBlocker.h"
#include "items/effects/ItemActions.h"
#include "items/states/BasicItemStates.h"
#include "platform/engine/Component.h"
#include "platform/engine/Format.h"

namespace glimvale {

using Constants::ItemColor;
using Constants::ItemOrder;
using Constants::ItemType;

// Crops at the left and bottom only; empty columns or rows at the far side stay in the grid. A
// level of 9 x 10 whose first playing column is 2 and first playing row is 1 gives a grid of 7 x
// 9.
TileMatrix::TileMatrix(const LevelFormat& level)
    : _offset(FindFirstNonEmptyTileMatrixOffset(level)) {
    _width = level.width - _offset.x;
    _height = level.height - _offset.y;
    // A level smaller than the board and without a playing cell keeps the search's start offset,
    // which makes a size negative. It has to be refused before the casts below, which would turn a
    // negative size into a huge one.
    if (_width < 0 || _height < 0)
        throw std::invalid_argument(engine::Format(
            "Level '{0}' of {1} x {2} cells gives a grid of {3} x {4}: it has no playing cell",
            level.name, level.width, level.height, _width, _height));
    _tiles.resize(static_cast<size_t>(_width) * static_cast<size_t>(_height));
}

// Column and row are minimised separately, so the cell at the offset may itself be empty: playing
// cells at (2, 5) and (4, 1) give the offset (2, 1).
engine::Vector2Int TileMatrix::FindFirstNonEmptyTileMatrixOffset(const LevelFormat& level) {
    engine::Vector2Int offset(BoardWidth, BoardHeight);
    for (int c = 0; c < level.width; ++c) {
        for (int r = 0; r < level.height; ++r) {
            const bool present =
                c < static_cast<int>(level.tileFormatMatrix.size()) &&
                r < static_cast<int>(level.tileFormatMatrix[static_cast<size_t>(c)].row.size());
            // Checked for each cell the level's size promises, since the matrix may have fewer
            // columns or a shorter column than that; the indexing below depends on it.
            if (!present)
                throw std::invalid_argument(engine::Format(
                    "Level '{0}' has no tile at ({1}, {2}) although it is {3} x {4} cells",
                    level.name, c, r, level.width, level.height));
            const TileFormat& tile =
                level.tileFormatMatrix[static_cast<size_t>(c)].row[static_cast<size_t>(r)];
            if (tile.type == Constants::TileType::Empty)
                continue;
            offset.x = std::min(offset.x, c);
            offset.y = std::min(offset.y, r);
        }
    }
    return offset;
}

// Throws outside the grid, but may still return nullptr inside it for a cell that was never set.
Tile* TileMatrix::operator()(int x, int y) const {
    if (!IsWithinBounds(x, y))
        throw std::out_of_range(
            engine::Format("Tile ({0}, {1}) is outside the {2} x {3} grid", x, y, _width, _height));
    return Cell(x, y);
}

void TileMatrix::Set(int x, int y, Tile* tile) {
    (*this)(x, y);  // checks the bounds
    // Stored column by column: with a height of 9, cell (2, 3) is element 2 * 9 + 3 = 21. Swapping
    // the factors would mix up cells on any grid that is not square.
    _tiles[static_cast<size_t>(x * _height + y)] = tile;
}

// Resumable walk, columns from left to right and each from the bottom up, skipping cells without a
// tile. The row is advanced before the tile is returned, so the next call goes on behind it; once
// past the last column, further calls keep returning nullptr.
Tile* TileMatrix::CellCursor::Next(const TileMatrix& grid) {
    for (; x < grid._width; ++x, y = 0)
        while (y < grid._height)
            if (Tile* tile = grid.Cell(x, y++))
                return tile;
    return nullptr;
}

// --- Position tests -----------------------------------------------------------------------

bool TileMatrix::IsInsideBorder(int x, int y) const {
    const Tile* tile = TryGet(x, y);
    return tile && tile->IsInsideBorder();
}

// A tile counts as adjacent to itself. The test is not symmetric, because only the top item of
// `next` decides whether diagonals are allowed.
bool TileMatrix::IsAdjacent(const Tile& previous, const Tile& next,
                            bool toolDiagonalEnabled) const {
    const int dx = std::abs(previous.xIndex - next.xIndex);
    const int dy = std::abs(previous.yIndex - next.yIndex);
    // With diagonals off, a tool accepts only a straight step: from (3, 3) to (4, 4) the sum is 2
    // and fails, while a piece on the same cell passes below.
    if (!toolDiagonalEnabled && engine::ComponentAs<Tool>(next.GetTopDown()))
        return dx + dy < 2;
    return dx <= 1 && dy <= 1;
}

// --- Blast shapes and distances -------------------------------------------------------------

std::vector<engine::Vector2Int> TileMatrix::GetBlastNeighbor(int x, int y, float range) const {
    std::vector<engine::Vector2Int> positions;
    for (const engine::Vector2Int offset : GetBlastNeighborOffsets(range))
        if (IsWithinBounds(x + offset.x, y + offset.y))
            positions.emplace_back(x + offset.x, y + offset.y);
    return positions;
}

// Offsets within a circle around the origin, the origin left out. A range of 1 gives the 4
// straight neighbours, 1.5 adds the diagonals (2 <= 2.25) for 8, and 2 gives 12.
std::vector<engine::Vector2Int> TileMatrix::GetBlastNeighborOffsets(float range) {
    std::vector<engine::Vector2Int> offsets;
    const int reach = static_cast<int>(std::floor(range));
    const float rangeSquared = range * range;
    for (int i = -reach; static_cast<float>(i) <= range; ++i)
        for (int j = -reach; static_cast<float>(j) <= range; ++j)
            if ((i != 0 || j != 0) && static_cast<float>(i * i + j * j) <= rangeSquared)
                offsets.emplace_back(i, j);
    return offsets;
}

// Measured in cells. The point of a rectangle farthest from any position is one of its corners, so
// four distances are enough: from (0, 0) on a 7 x 9 grid it is the way to (6, 8), which is 10.
float TileMatrix::FindMaxDistanceToCorners(int x, int y) const {
    const engine::Vector2 from(static_cast<float>(x), static_cast<float>(y));
    const float right = static_cast<float>(_width - 1);
    const float top = static_cast<float>(_height - 1);
    float farthest = 0.0f;
    for (engine::Vector2 corner : {engine::Vector2(0, top), engine::Vector2(0, 0),
                                   engine::Vector2(right, top), engine::Vector2(right, 0)})
        farthest = std::max(farthest, engine::Vector2::Distance(from, corner));
    return farthest;
}

// The row's cells outside the playing area are skipped and do not end the line, so it continues
// behind a gap. The start cell is included if it is a playing cell.
std::vector<engine::Vector2Int> TileMatrix::GetHorizontalLineLocations(
    engine::Vector2Int index) const {
    std::vector<engine::Vector2Int> positions;
    for (int c = 0; c < _width; ++c)
        if (IsInsideBorder(c, index.y))
            positions.emplace_back(c, index.y);
    return positions;
}

std::vector<engine::Vector2Int> TileMatrix::GetVerticalLineLocations(
    engine::Vector2Int index) const {
    std::vector<engine::Vector2Int> positions;
    for (int r = 0; r < _height; ++r)
        if (IsInsideBorder(index.x, r))
            positions.emplace_back(index.x, r);
    return positions;
}

// --- Fill tests ---------------------------------------------------------------------------

bool TileMatrix::IsFillableBelow(int x, int y) const {
    if (x < 0)
        return false;
    // Cells outside the playing area are passed over, and the first playing cell below decides
    // alone. With playing cells at rows 4 and 1 and a gap between them, an item at row 4 is tested
    // against row 1.
    for (int r = y - 1; r >= 0 && x < _width && r < _height; --r) {
        const Tile* tile = Cell(x, r);
        // A generation tile is refused even when it is fillable, as it brings in its own items.
        if (tile && tile->IsInsideBorder())
            return tile->IsFillable() && !tile->IsGenerationTile();
    }
    return false;
}

// Whether a fillable cell is cut off from above: the nearest mid item at or over it decides. With
// no mid item up to the top of the grid the answer is false.
bool TileMatrix::IsBlockedByBlocker(int x, int y) const {
    const Tile* target = TryGet(x, y);
    if (!target || !target->IsFillable())
        return false;
    // Starts at the cell itself, because a fillable tile may still hold a moving mid item.
    for (int r = y; r < _height; ++r) {
        const Tile* tile = Cell(x, r);
        if (tile && tile->HasMidgroundItem())
            return tile->HasBlockingItem();
    }
    return false;
}

// Tests the step of an item at (x, y) into the next row down of a neighbouring column. For an item
// at (3, 5) and column 2, the target is (2, 4), the cell beside is (2, 5) and the one above the
// item is (3, 6).
bool TileMatrix::IsFillableDiagonal(int x, int y, int targetColumn) const {
    const int targetRow = y - 1;
    const Tile* target = TryGet(targetColumn, targetRow);
    if (!target || target->IsGenerationTile())
        return false;
    // A target that can still be filled from straight above is left to that.
    if (!IsBlockedByBlocker(targetColumn, targetRow))
        return false;
    // The cell beside the item, above the target; beyond the grid it fills as little as a
    // cell outside the playing area.
    const Tile* beside = TryGet(targetColumn, y);
    if (!beside || !beside->IsFillable())
        return true;
    // From here on the cell beside can be filled too, and an item above this one could slip into
    // it diagonally. Without a playing cell above there is no such rival.
    if (y + 1 >= _height || !IsInsideBorder(x, y + 1))
        return true;
    // Gives way to the item above when that one can move diagonally, as it can reach the target
    // through the cell beside; otherwise both would compete for the same gap. IsInsideBorder has
    // already established that a tile is there.
    return !Cell(x, y + 1)->HasDiagonalFallableItem();
}

bool TileMatrix::IsFillableBelowLeft(int x, int y) const {
    return IsFillableDiagonal(x, y, x - 1);
}

bool TileMatrix::IsFillableBelowRight(int x, int y) const {
    return IsFillableDiagonal(x, y, x + 1);
}

// Stops at the first sign of work. Waiting items count by their mere presence in the queue, since
// they still have to move up, so they are not asked themselves.
bool TileMatrix::HasWorkInProgress() const {
    for (const Tile* tile : TileIterate()) {
        for (ItemOrder order : {ItemOrder::Back, ItemOrder::Mid, ItemOrder::Fore})
            if (const Item* item = tile->GetItemAtOrder(order); item && item->HasWorkInProgress())
                return true;
        if (!tile->MidgroundQueueIsEmpty() || tile->HasWorkInProgress())
            return true;
    }
    return false;
}

// --- Searches -----------------------------------------------------------------------------

bool TileMatrix::HoldsAvailablePiece(const Tile& tile) {
    const auto* piece = engine::ComponentAs<Piece>(tile.GetTopDown());
    return tile.IsInsideBorder() && piece && piece->CurrentStateIs<StateItemStill>() &&
           !tile.IsReservedAsFlyTarget();
}

std::vector<Tile*> TileMatrix::GetAvailablePieceTiles(
    const std::function<bool(const Piece&)>& condition) const {
    std::vector<Tile*> tiles;
    // An empty condition accepts all tiles of the walk. The dereference relies on each of them
    // having a piece, which is what HoldsAvailablePiece tests.
    for (Tile* tile : AvailablePieceTileIterate())
        if (!condition || condition(*tile->GetTopDown<Piece>()))
            tiles.push_back(tile);
    return tiles;
}

// Counts no further than `atMost`, which should be at least 1; a caller that only needs to know
// whether three still pieces exist passes 3 and saves the rest of the walk.
int TileMatrix::GetAvailablePieceCount(int atMost) const {
    int count = 0;
    for (const Piece* piece : PieceIterate())
        if (piece->CurrentStateIs<StateItemStill>() && ++count >= atMost)
            break;
    return count;
}

int TileMatrix::ToolCount() const {
    int count = 0;
    for ([[maybe_unused]] const Tool* tool : ToolIterate())
        ++count;
    return count;
}

// Looks at the top item only and not at its state, so a moving piece of the type is found and a
// covered one is not.
std::vector<Tile*> TileMatrix::GetTilesWithTypeTop(ItemType itemType) const {
    std::vector<Tile*> tiles;
    for (Tile* tile : GetAllInsideBorderTiles()) {
        const auto* piece = engine::ComponentAs<Piece>(tile->GetTopDown());
        if (piece && piece->itemType == itemType)
            tiles.push_back(tile);
    }
    return tiles;
}

// Follows the order of the pieces and does not remove duplicates: two pieces with the same indices
// list their tile twice.
std::vector<Tile*> TileMatrix::GetTilesWithBackgroundItems(std::span<Piece* const> pieces) const {
    std::vector<Tile*> tiles;
    for (const Piece* piece : pieces) {
        if (!piece)
            continue;
        Tile* tile = TryGet(piece->xIndex, piece->yIndex);
        if (tile && tile->GetItemAtOrder(ItemOrder::Back))
            tiles.push_back(tile);
    }
    return tiles;
}

std::vector<Tile*> TileMatrix::GetTilesWithNoItems(ItemOrder itemOrder, bool locked) const {
    std::vector<Tile*> tiles;
    for (Tile* tile : TileIterate()) {
        if (!tile->IsInsideBorder())
            continue;
        // No queue behind a fallable mid item.
        if (tile->HasFallableItem() && !tile->MidgroundQueueIsEmpty())
            continue;
        // A piece on the wanted layer does not count as an obstacle, so the returned tiles may
        // hold one; any other item there rules the tile out.
        const Item* present = tile->GetItemAtOrder(itemOrder);
        if (present && !engine::ComponentAs<Piece>(present))
            continue;
        if (tile->HasItemOnAHigherOrder(itemOrder))
            continue;
        if (tile->IsReservedAsFallDestination() || tile->IsReservedAsFlyTarget())
            continue;
        // Selects one kind exactly: `locked` true returns locked tiles only, not locked ones in
        // addition to free ones.
        if (tile->IsLocked() != locked)
            continue;
        tiles.push_back(tile);
    }
    return tiles;
}

std::vector<Tile*> TileMatrix::GetAvailableTilesWithNoItems(ItemOrder itemOrder) const {
    return GetTilesWithNoItems(itemOrder, false);
}

std::vector<Tile*> TileMatrix::GetLockedTilesWithNoItems(ItemOrder itemOrder) const {
    return GetTilesWithNoItems(itemOrder, true);
}

std::set<ItemType> TileMatrix::GetTaskFlyActionTypes() const {
    std::set<ItemType> types;
    for (const Item* item : ItemIterate())
        if (const auto* action = item->TaskFlyActionComponent())
            types.insert(action->GetTaskFlyType());
    return types;
}

std::vector<std::pair<ItemColor, int>> TileMatrix::GetMaxPieceColor() const {
    // This order also settles ties, because the sort below is stable.
    constexpr std::array<ItemColor, 6> Colors{ItemColor::Blue,   ItemColor::Green,
                                              ItemColor::Orange, ItemColor::Purple,
                                              ItemColor::Red,    ItemColor::Yellow};
    std::vector<std::pair<ItemColor, int>> counts;
    counts.reserve(Colors.size());
    for (ItemColor color : Colors)
        counts.emplace_back(color, 0);
    for (const Piece* piece : PieceIterate()) {
        // Pieces in other states are left out before the colour is looked up, so their colour can
        // neither count nor throw.
        if (!piece->CurrentStateIs<StateItemStill>() && !piece->CurrentStateIs<StateItemFalling>())
            continue;
        auto counted = std::find_if(counts.begin(), counts.end(),
                                    [&](const auto& entry) { return entry.first == piece->color; });
        if (counted == counts.end())
            throw std::out_of_range(
                engine::Format("The piece at ({0}, {1}) has colour {2}, not one of the six",
                               piece->xIndex, piece->yIndex, piece->color));
        ++counted->second;
    }
    // Largest count first. With 4 blue, 7 green and 7 red pieces the list reads green 7, red 7,
    // blue 4, then orange, purple and yellow with 0. All six entries are present even on an empty
    // board.
    std::stable_sort(counts.begin(), counts.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return counts;
}

std::vector<Piece*> TileMatrix::GetSameColoredPieces() const {
    // The list is never empty, so front() is valid; without counted pieces it is blue. The state
    // matters only for choosing the colour: the loop below collects its pieces in whatever state
    // they are.
    const ItemColor color = GetMaxPieceColor().front().first;
    std::vector<Piece*> pieces;
    for (Piece* piece : PieceIterate())
        if (piece->color == color)
            pieces.push_back(piece);
    return pieces;
}

// Collects the tiles with an item next to the given ones, in the order they are met. The range is
// walked twice, so it must yield the same tiles both times, and it must not be a view of
// `boundary`, which is cleared first.
template <class Tiles>
void TileMatrix::BoundaryTiles(Tiles&& tiles, bool selectedBySpinner,
                               std::vector<Tile*>& boundary) const {
    boundary.clear();
    auto listed = [&](const Tile* tile) {
        return std::find(boundary.begin(), boundary.end(), tile) != boundary.end();
    };
    for (Tile* tile : tiles) {
        if (!tile)
            continue;
        for (Tile* neighbour : GetNeighbours4(*tile)) {
            Item* top = neighbour->GetTopDown();
            if (!top)
                continue;
            // An item hit per adjacent link tile is listed once for every one of them.
            if (!top->singleLinkDamage ||
                (selectedBySpinner && top->GetComponent<ShrinkAction>())) {
                boundary.push_back(neighbour);
                continue;
            }
            if (listed(neighbour))
                continue;
            // A container covering several tiles is hit through the first of them that was met.
            if (const auto* container = engine::ComponentAs<ContainerBlocker>(top)) {
                // For a container over (4, 4) to (5, 5) beside link tiles (3, 4) and (3, 5), cell
                // (4, 4) is listed first, and (4, 5) is then dropped because a covered cell is
                // already there.
                const auto& covered = container->GetIndices();
                if (std::any_of(covered.begin(), covered.end(), [&](engine::Vector2Int cell) {
                        const Tile* coveredTile = TryGet(cell.x, cell.y);
                        return coveredTile && listed(coveredTile);
                    }))
                    continue;
            }
            boundary.push_back(neighbour);
        }
    }
    // Given tiles are often neighbours of each other and so end up in the list as well; one entry
    // is taken out per given tile. Doing this last keeps the duplicate checks above simple.
    for (Tile* tile : tiles)
        if (auto found = std::find(boundary.begin(), boundary.end(), tile);
            tile && found != boundary.end())
            boundary.erase(found);
}

std::vector<Tile*> TileMatrix::GetBoundaryTiles(std::span<Tile* const> tiles,
                                                bool selectedBySpinner) const {
    std::vector<Tile*> boundary;
    BoundaryTiles(tiles, selectedBySpinner, boundary);
    return boundary;
}

void TileMatrix::GetBoundaryTiles(std::span<Tile* const> tiles, bool selectedBySpinner,
                                  std::vector<Tile*>& boundary) const {
    BoundaryTiles(tiles, selectedBySpinner, boundary);
}

std::vector<Tile*> TileMatrix::GetBoundaryTiles(std::span<Piece* const> pieceList,
                                                bool selectedBySpinner) const {
    std::vector<Tile*> boundary;
    // A missing piece becomes a null tile, which BoundaryTiles skips. The tile comes from the
    // piece's own indices, so these must be up to date.
    BoundaryTiles(
        Orvek::Extensions::Map(pieceList,
                               [this](Piece* piece) {
                                   return piece ? TryGet(piece->xIndex, piece->yIndex) : nullptr;
                               }),
        selectedBySpinner, boundary);
    return boundary;
}

// Picks a random start tile with two neighbouring pieces and returns the three tiles, or an empty
// list if no tile has two. Both neighbours touch the start tile, though not necessarily each
// other, and they need not come from `allPieceTiles`.
std::vector<Tile*> TileMatrix::Get3AdjacentIndices(std::vector<Tile*>& allPieceTiles) const {
    std::vector<std::int32_t> order =
        IterationUtilities::RangeList(static_cast<std::int32_t>(allPieceTiles.size()), 0);
    Orvek::Extensions::Shuffle(order);
    for (std::int32_t index : order) {
        Tile* tile = allPieceTiles[static_cast<size_t>(index)];
        if (!tile)
            continue;
        std::array<Tile*, 2> neighbours{};
        size_t found = 0;
        for (Tile* neighbour : GetNeighbours8(*tile)) {
            if (!neighbour->IsInsideBorder() ||
                !engine::ComponentAs<Piece>(neighbour->GetTopDown()))
                continue;
            neighbours[found++] = neighbour;
            if (found == neighbours.size())
                break;
        }
        if (found < neighbours.size())
            continue;
        // The chosen tiles leave the caller's list, so a later call does not start from them.
        // Erasing shifts the positions the shuffled indices refer to, which is harmless only
        // because the method returns right after.
        for (Tile* taken : {tile, neighbours[0], neighbours[1]})
            if (auto at = std::find(allPieceTiles.begin(), allPieceTiles.end(), taken);
                at != allPieceTiles.end())
                allPieceTiles.erase(at);
        return {tile, neighbours[0], neighbours[1]};
    }
    return {};
}

}  // namespace glimvale
