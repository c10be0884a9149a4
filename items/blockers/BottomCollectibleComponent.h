#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace glimvale {

class Item;
class Tile;
struct ItemAttachedToTileEventArgs;

// Beside an item that is collected when it reaches the bottom of its column: once the item is
// attached to a bottom tile and has stopped moving, it flies to the task panel if it is the
// top item there. One collecting routine runs at a time, as monitored work of the item, and
// only while the item is on top of its bottom tile or still moving; once the item has been
// sent off (or refused) the tile is let go, so a collected item leaves the board still.
class BottomCollectibleComponent : public engine::MonoBehaviour {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The bottom tile the item is waiting on; none once it has been let go.
    Tile* WaitingTile() const { return _tile.Get(); }

private:
    void ItemAttachedToTileEventHandler(const ItemAttachedToTileEventArgs& args);
    bool CollectRoutineIsRunning() const;
    engine::Routine CollectRoutine(engine::Ref<Tile> tile);

    engine::Ref<Item> _item;
    engine::Ref<Tile> _tile;
    engine::Coroutine _collectRoutine;
};

}  // namespace glimvale
