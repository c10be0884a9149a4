#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace glimvale {

class Item;
class Tile;

// The fall of one item: the tiles it still has to enter, the tile it starts from and the
// wait before it starts. The fall manager hands it a path; the item's falling state moves it
// along, reading the path anew at every tile, so a new path redirects a falling item and an
// empty one ends its fall at the tile it is heading for.
class FallMotion : public engine::MonoBehaviour {
public:
    void Awake() override;

    // A non-empty path starts the fall: the start tile and wait are kept and the item is
    // asked to change to its falling state. An empty path only takes the rest away.
    void Fall(std::span<Tile* const> path, Tile* startTile, float waitSeconds);
    void Reset();

    bool HasPath() const { return _next < _path.size(); }
    std::size_t RemainingPathLength() const { return _path.size() - _next; }
    // The next tile to enter, or nullptr when the path is done (or its tile is gone).
    Tile* PeekNextTile() const;
    Tile* TakeNextTile();

    Tile* CurrentStartTile() const;
    void SetCurrentStartTile(Tile* tile);
    float CurrentWaitBeforeFallInSeconds() const { return _currentWaitBeforeFallInSeconds; }
    void SetCurrentWaitBeforeFallInSeconds(float seconds) {
        _currentWaitBeforeFallInSeconds = seconds;
    }

private:
    // The item's fall planning reads the path.
    void NoteChange();
    // The tiles still to enter are `path`.
    bool IsRestOfPath(std::span<Tile* const> path) const;

    // Reused from fall to fall; `_next` is the head of the queue.
    std::vector<engine::Ref<Tile>> _path;
    std::size_t _next = 0;
    engine::Ref<Tile> _currentStartTile;
    float _currentWaitBeforeFallInSeconds = 0.0f;
    engine::Ref<Item> _item;
};

}  // namespace glimvale
