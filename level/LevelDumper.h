#pragma once

#include <memory>

#include "core/level/LevelFormat.h"
#include "platform/engine/Object.h"

namespace glimvale {

class Board;
class ContainerBlocker;
class Item;
class LevelManagerComponent;
class Tile;
class TileMatrix;

// Keeps the board as a level record each time it comes to rest, so that developers can store
// the position before the last move. One per loaded level, made by the board; it reads the
// grid and level manager the board had then.
class LevelDumper {
public:
    LevelDumper(std::shared_ptr<const LevelFormat> level, Board& board);

    // The current snapshot becomes the previous one (on the first update the new snapshot is
    // both), and a new snapshot of the board becomes the current one: the record's size and
    // tile types, the moves and tasks left, each generation tile's weights and queue, and the
    // kind and health of the item on each layer of each playing cell, and for a container on
    // the mid layer its size and the kind and health of each item still inside it, in the order
    // its record lists them (kinds the container makes of itself, Constants::ItemsNotToDump,
    // left out), written once at the cell it is placed from, so the dump loads back into the
    // same container.
    void UpdateLevelDump();

    // None until the first update.
    std::shared_ptr<const LevelFormat> GetPreviousLevelDump() const { return _previousLevelDump; }
    std::shared_ptr<const LevelFormat> GetCurrentLevelDump() const { return _currentLevelDump; }

private:
    static void FillLayer(ItemFormat& layer, const Item* item);
    // After FillLayer: the container's size and the items inside it, or nothing at a cell it
    // covers but is not placed from.
    void FillContainerLayer(ItemFormat& layer, const ContainerBlocker& container,
                            const Tile& tile);
    // The dump as CopySizeOfLevelFormat left it, keeping the storage of its lists; the
    // containers' lists of items inside go to the spares.
    void ClearForReuse(LevelFormat& dump);
    std::shared_ptr<LevelFormat> NewLevelDump() const;

    std::shared_ptr<const LevelFormat> _level;
    engine::Ref<LevelManagerComponent> _levelManager;
    const TileMatrix* _tileMatrix = nullptr;
    std::shared_ptr<LevelFormat> _currentLevelDump;
    std::shared_ptr<LevelFormat> _previousLevelDump;
    // Sized and empty, for the second update.
    std::shared_ptr<LevelFormat> _readyLevelDump;
    // The containers' item lists of a dump written over, with their items' storage, for the
    // containers of the next: a board at rest after each move costs no allocation.
    std::vector<std::vector<ItemFormat>> _spareNestedLists;
};

}  // namespace glimvale
