/*
 * Flood fills and a greedy walk over the tile grid, each judging a tile by its top item. The fills
 * share one shape: a queue that is read by index while neighbours are appended to it. The walk
 * keeps a single current tile and follows one neighbour at a time. All of them build a
 * VisitedCells on a vector of marks, which comes from the function itself or from the caller's
 * buffers. The overloads with a kind set and with a single kind differ in the predicate they pass
 * to the same template.
 */
#include "board/GridSearch.h"

#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "items/Item.h"
#include "items/states/BasicItemStates.h"

namespace glimvale::GridSearch {

namespace {

// One mark per cell of the grid, in the buffers' marks. A tile whose indices lie outside the
// grid never takes a mark and counts as marked, so no search enters it twice.
class VisitedCells {
public:
    VisitedCells(const TileMatrix& grid, std::vector<bool>& marks) : _grid(grid), _marks(marks) {
        // Clears the marks left by an earlier search and sizes them to this grid, so reused
        // buffers need no cleaning by the caller. The vector keeps its capacity, so a grid no
        // larger than before allocates nothing.
        _marks.assign(static_cast<size_t>(grid.Width()) * static_cast<size_t>(grid.Height()),
                      false);
    }

    bool IsMarked(const Tile& tile) const {
        // The bounds test has to come first: Index would turn a negative index into a huge offset.
        return !_grid.IsWithinBounds(tile.xIndex, tile.yIndex) || _marks[Index(tile)];
    }
    void Mark(const Tile& tile) {
        if (_grid.IsWithinBounds(tile.xIndex, tile.yIndex))
            _marks[Index(tile)] = true;
    }

private:
    size_t Index(const Tile& tile) const {
        // Column by column: on a grid of height 3, the tile at (2, 1) has mark 2 * 3 + 1 = 7.
        return static_cast<size_t>(tile.xIndex) * static_cast<size_t>(_grid.Height()) +
               static_cast<size_t>(tile.yIndex);
    }

    const TileMatrix& _grid;
    std::vector<bool>& _marks;
};

const Item* TopItemOfKind(const Tile& tile, const ItemTypeSet& allowedTypes) {
    const Item* top = tile.GetTopDown();
    return top && allowedTypes.contains(top->itemType) ? top : nullptr;
}

bool IsStill(const Item* item) {
    return item && item->CurrentStateIs<StateItemStill>();
}

}  // namespace

std::vector<Tile*> BreadthFirstSearch(const TileMatrix& tileMatrix, Tile* tileItem,
                                      const ItemTypeSet& allowedTypes) {
    std::vector<Tile*> result;
    if (!tileItem)
        return result;
    std::vector<bool> marks;
    VisitedCells visited(tileMatrix, marks);
    std::vector<Tile*> queue{tileItem};
    visited.Mark(*tileItem);
    // Runs by index because push_back may move the queue's storage and would invalidate an
    // iterator. The reference below is to the tile, not to the queue's slot, so it stays good.
    for (size_t next = 0; next < queue.size(); ++next) {
        Tile& tile = *queue[next];
        // Neighbours were found still before they were queued, so this test decides only about the
        // start tile, which is searched from even when it is left out.
        if (IsStill(tile.GetTopDown()))
            result.push_back(&tile);
        for (Tile* neighbour : tileMatrix.GetNeighbours4(tile)) {
            if (visited.IsMarked(*neighbour) || !IsStill(TopItemOfKind(*neighbour, allowedTypes)))
                continue;
            // Marked when queued, not when taken: a tile that touches two queued tiles would
            // otherwise enter the queue twice.
            visited.Mark(*neighbour);
            queue.push_back(neighbour);
        }
    }
    return result;
}

namespace {

// Every tile queued is taken in turn, so the queue is the result.
template <class IsAllowed>
void SearchDiagonal(const TileMatrix& tileMatrix, Tile* startTile, const IsAllowed& isAllowed,
                    const std::function<bool(Tile&)>& tileSelector,
                    const std::function<void(Tile&)>& operation, SearchBuffers& buffers) {
    std::vector<Tile*>& queue = buffers.queue;
    queue.clear();
    if (!startTile)
        return;
    // Has to come before the reserve below, since it is what gives the marks one entry per cell.
    VisitedCells visited(tileMatrix, buffers.marks);
    // No search takes a cell twice: with room for every cell, the queue never grows again.
    queue.reserve(buffers.marks.size());
    visited.Mark(*startTile);
    queue.push_back(startTile);
    for (size_t next = 0; next < queue.size(); ++next) {
        Tile& tile = *queue[next];
        // Runs before the neighbours are looked at, so a change it makes to their top items
        // already counts in the tests below.
        if (operation)
            operation(tile);
        for (Tile* neighbour : tileMatrix.GetNeighbours8(tile)) {
            if (visited.IsMarked(*neighbour))
                continue;
            const Item* top = neighbour->GetTopDown();
            if (!top || !isAllowed(top->itemType))
                continue;
            // Asked last, so a selector that counts or changes something sees only unmarked tiles
            // of an allowed kind, though possibly the same tile more than once.
            if (tileSelector && !tileSelector(*neighbour))
                continue;
            visited.Mark(*neighbour);
            queue.push_back(neighbour);
        }
    }
}

}  // namespace

std::vector<Tile*> BreadthFirstSearchDiagonal(const TileMatrix& tileMatrix, Tile* startTile,
                                              const ItemTypeSet& allowedTypes,
                                              const std::function<bool(Tile&)>& tileSelector,
                                              const std::function<void(Tile&)>& operation) {
    SearchBuffers buffers;
    SearchDiagonal(
        tileMatrix, startTile,
        [&](Constants::ItemType kind) { return allowedTypes.contains(kind); }, tileSelector,
        operation, buffers);
    // The queue is a member of a local, which a plain return would copy; the move hands its
    // storage over.
    return std::move(buffers.queue);
}

std::span<Tile* const> BreadthFirstSearchDiagonal(const TileMatrix& tileMatrix, Tile* startTile,
                                                  Constants::ItemType allowedType,
                                                  SearchBuffers& buffers) {
    SearchDiagonal(
        tileMatrix, startTile, [allowedType](Constants::ItemType kind) { return kind == allowedType; },
        {}, {}, buffers);
    return buffers.queue;
}

namespace {

// Each step marks a new cell, so the walk ends after at most one step per cell. In a 2 x 2 block
// of one kind at the grid's lower left corner, starting from (0, 0), it takes (0, 1), (1, 1) and
// (1, 0), where no unmarked neighbour is left.
template <class IsAllowed>
void WalkPath(const TileMatrix& tileMatrix, Tile* tileItem, const IsAllowed& isAllowed,
              std::vector<bool>& marks, std::vector<Tile*>& path) {
    // Emptied before the null test, so a reused path does not keep the previous walk when there is
    // no start tile.
    path.clear();
    if (!tileItem)
        return;
    VisitedCells visited(tileMatrix, marks);
    // A walk takes no cell twice: with room for every cell, the path never grows again.
    path.reserve(marks.size());
    visited.Mark(*tileItem);
    path.push_back(tileItem);
    for (Tile* current = tileItem; current;) {
        Tile* step = nullptr;
        for (Tile* neighbour : tileMatrix.GetNeighbours8(*current)) {
            const Item* top = neighbour->GetTopDown();
            if (!visited.IsMarked(*neighbour) && top && isAllowed(top->itemType)) {
                step = neighbour;
                break;
            }
        }
        if (step) {
            visited.Mark(*step);
            path.push_back(step);
        }
        current = step;
    }
}

}  // namespace

std::vector<Tile*> GetPath(const TileMatrix& tileMatrix, Tile* tileItem,
                           const ItemTypeSet& allowedTypes) {
    std::vector<Tile*> path;
    // Needed because the walk does not test the start's kind: without this, an empty set would
    // still give a path holding the start tile.
    if (allowedTypes.empty())
        return path;
    std::vector<bool> marks;
    WalkPath(
        tileMatrix, tileItem, [&](Constants::ItemType kind) { return allowedTypes.contains(kind); },
        marks, path);
    return path;
}

std::span<Tile* const> GetPath(const TileMatrix& tileMatrix, Tile* tileItem,
                               Constants::ItemType allowedType, SearchBuffers& buffers,
                               std::vector<Tile*>& path) {
    // Borrows the marks alone and leaves the buffers' queue untouched.
    WalkPath(
        tileMatrix, tileItem, [allowedType](Constants::ItemType kind) { return kind == allowedType; },
        buffers.marks, path);
    return path;
}

}  // namespace glimvale::GridSearch
