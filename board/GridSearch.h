#pragma once

#include <functional>
#include <set>
#include <span>
#include <vector>

#include "core/constants/Constants.h"

namespace glimvale {

class Tile;
class TileMatrix;

// Searches over the grid for groups of touching items of given kinds, by the kind of each
// tile's top item. Each returns a new list; a missing start tile gives an empty one.
namespace GridSearch {

using ItemTypeSet = std::set<Constants::ItemType>;

// Breadth-first over four-neighbours (left, above, right, below), through still items of the
// allowed kinds only. The start tile leads the list when its top item is still.
std::vector<Tile*> BreadthFirstSearch(const TileMatrix& tileMatrix, Tile* tileItem,
                                      const ItemTypeSet& allowedTypes);

// The marks and queue of a search, kept by a caller that searches often, so that its searches
// allocate nothing once the buffers have grown to the grid.
struct SearchBuffers {
    std::vector<bool> marks;  // one a cell
    std::vector<Tile*> queue;
};

// Breadth-first over eight-neighbours (clockwise from the lower left), through items of the
// allowed kinds whatever their state, in the order the tiles are taken, the start tile first
// (its own kind is not tested). `operation` runs on each tile as it is taken; a tile that
// `tileSelector` rejects is passed over unmarked, so another tile may offer it again. Either
// may be empty.
std::vector<Tile*> BreadthFirstSearchDiagonal(const TileMatrix& tileMatrix, Tile* startTile,
                                              const ItemTypeSet& allowedTypes,
                                              const std::function<bool(Tile&)>& tileSelector = {},
                                              const std::function<void(Tile&)>& operation = {});

// The same search through items of one kind, with neither selector nor operation, in the
// caller's buffers: the tiles stay valid until the buffers' next search.
std::span<Tile* const> BreadthFirstSearchDiagonal(const TileMatrix& tileMatrix, Tile* startTile,
                                                  Constants::ItemType allowedType,
                                                  SearchBuffers& buffers);

// A greedy walk from the start tile: always on to the first eight-neighbour of an allowed
// kind not yet visited. It never turns back, so it may stop before it has visited every
// touching tile of the kinds. No kinds give an empty path.
std::vector<Tile*> GetPath(const TileMatrix& tileMatrix, Tile* tileItem,
                           const ItemTypeSet& allowedTypes);
// The same walk through items of one kind, into `path`, with the buffers' marks.
std::span<Tile* const> GetPath(const TileMatrix& tileMatrix, Tile* tileItem,
                               Constants::ItemType allowedType, SearchBuffers& buffers,
                               std::vector<Tile*>& path);

}  // namespace GridSearch
}  // namespace glimvale
