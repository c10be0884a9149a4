/*
 * Keeps one item's path as a list of tiles read through a moving head index, so entering a tile
 * advances `_next` and erases nothing. Fall refills the list, TakeNextTile uses it up and Reset
 * empties it. Each of them reports to the item through NoteChange when the tiles still to enter
 * change.
 */
#include "board/FallMotion.h"

#include "board/Tile.h"
#include "core/constants/Constants.h"
#include "items/Item.h"
#include "items/states/BasicItemStates.h"

namespace glimvale {

void FallMotion::Awake() {
    _item = GetComponent<Item>();
    // A fall enters a lower row at every tile, so most paths fit without growing.
    _path.reserve(static_cast<std::size_t>(Constants::BoardMaxHeight));
}

void FallMotion::Fall(std::span<Tile* const> path, Tile* startTile, float waitSeconds) {
    // Compared before the clear below, which destroys the old remainder; being handed the same
    // tiles again is no change.
    if (!IsRestOfPath(path))
        NoteChange();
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
    if (HasPath())
        NoteChange();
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
    // Read before the head moves on. A tile that is gone still uses up its place and yields
    // nullptr.
    Tile* tile = PeekNextTile();
    if (HasPath()) {
        ++_next;
        NoteChange();
    }
    return tile;
}

bool FallMotion::IsRestOfPath(std::span<Tile* const> path) const {
    if (path.size() != RemainingPathLength())
        return false;
    for (std::size_t i = 0; i < path.size(); ++i)
        if (_path[_next + i] != path[i])
            return false;
    return true;
}

void FallMotion::NoteChange() {
    if (Item* item = _item.Get())
        item->NoteFallInputsChanged();
}

}  // namespace glimvale
