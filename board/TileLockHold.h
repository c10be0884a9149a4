#pragma once

#include <utility>

#include "board/Tile.h"
#include "platform/engine/Object.h"

namespace glimvale {

// A lock on a tile given back once, however the routine that took it ends: by Release, by
// ReleaseAfterFrames, or when the hold goes (a routine stopped early). None for no tile.
class TileLockHold {
public:
    TileLockHold() = default;
    explicit TileLockHold(Tile* tile) : _tile(tile) {
        if (tile)
            tile->LockTile();
    }
    TileLockHold(const TileLockHold&) = delete;
    TileLockHold& operator=(const TileLockHold&) = delete;
    ~TileLockHold() { Release(); }

    void Release() {
        if (Tile* tile = std::exchange(_tile, nullptr).Get())
            tile->ReleaseLock();
    }
    // The tile lets go by itself after `frames` frames, whatever happens to the hold.
    void ReleaseAfterFrames(int frames) {
        if (Tile* tile = std::exchange(_tile, nullptr).Get())
            tile->ReleaseLockAfterFrameDelay(frames);
    }

private:
    engine::Ref<Tile> _tile;
};

}  // namespace glimvale
