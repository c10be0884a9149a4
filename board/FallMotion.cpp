#include "board/FallMotion.h"

#include "board/Tile.h"
#include "items/Item.h"
#include "items/states/BasicItemStates.h"

namespace glimvale {

void FallMotion::Awake() {
    _item = GetComponent<Item>();
}

void FallMotion::Fall(std::span<Tile* const> path, Tile* startTile, float waitSeconds) {
    _path.clear();
    _next = 0;
    for (Tile* tile : path)
        _path.emplace_back(tile);
    if (_path.empty())
        return;
    _currentStartTile = startTile;
    _currentWaitBeforeFallInSeconds = waitSeconds;
    if (Item* item = _item.Get())
        item->ChangeState<StateItemFalling>();
}

void FallMotion::Reset() {
    _path.clear();
    _next = 0;
    _currentStartTile.Reset();
    _currentWaitBeforeFallInSeconds = 0.0f;
}

Tile* FallMotion::CurrentStartTile() const {
    return _currentStartTile.Get();
}

void FallMotion::SetCurrentStartTile(Tile* tile) {
    _currentStartTile = tile;
}

Tile* FallMotion::PeekNextTile() const {
    return HasPath() ? _path[_next].Get() : nullptr;
}

Tile* FallMotion::TakeNextTile() {
    Tile* tile = PeekNextTile();
    if (HasPath())
        ++_next;
    return tile;
}

}  // namespace glimvale
