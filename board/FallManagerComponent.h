#pragma once

#include <vector>

#include "core/state/WorkMonitor.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"

namespace glimvale {

class Board;
class Item;
class Tile;
class TileMatrix;
struct EventArgsBase;
struct ItemArrivedDestinationEventArgs;
struct ItemEndedFlyingEventArgs;
struct ItemStartedFlyingEventArgs;
struct ItemStartedMovingEventArgs;

// Gravity on the board. Whatever may open a gap (an item entering or leaving the board, a
// tool finished, a link released, a tile unlocked) asks for a drop; the component then plans,
// once per frame for as long as anything moves, a path for every item that can fall: straight
// down, or, for an item that cannot fall straight at all, one slide below-right (else
// below-left) followed by a straight fall. Each item's FallMotion gets its path, its start
// tile and a wait that lets the items of a column leave one after another from the bottom.
// Requests that arrive while a drop runs are counted (at most MaxDropCounter) and replayed
// once everything has landed.
//
// A board component on the board's own object: a running drop is monitored work, so it keeps
// the board falling. Requests do nothing before the board state machine has a current state
// (the level is loading) and while a shuffle moves pieces. Main thread only.
class FallManagerComponent final : public WorkMonitorableBehaviour {
public:
    static constexpr int MaxDropCounter = 3;
    // Added to the wait of each following faller in a column.
    static constexpr float FallDelayBetweenRows = 0.03f;

    // Subscribes to the requests, the moves and flights of items and the shuffle.
    void Awake() override;
    // The drop routine stops with the component, and the chain with it.
    void OnDisable() override;
    void OnDestroy() override;

    // Keeps the board; its current grid is the one planned on.
    void Configure(Board& board);

    // Raises FallTriggered and starts a drop (planned at once, inside this call), or counts
    // one more drop when one runs. Does nothing while a shuffle moves pieces or while the
    // board state machine has no current state.
    void StartDropRoutineOrIncrementDropCounter();

    // Drops waiting behind the running one, 0 to MaxDropCounter; the setter clamps.
    int DropCounter() const { return _dropCounter; }
    void SetDropCounter(int dropCounter);
    // From the request that starts a chain of drops until its last drop has landed.
    bool IsDropping() const { return _dropping; }

private:
    engine::Routine DropRoutine();
    // One planning pass over the whole grid.
    void ArrangeFall();
    // Claims as fall destinations exactly the tiles that hold a fallable item.
    void FreeAllTiles();
    // The tile in another column that the moving fallable item of `tile` slides into next.
    static Tile* SlideTarget(const Tile& tile);
    // Plans the fall of `item` from `startTile`; `wait` is the column's next wait.
    void PlanFall(TileMatrix& grid, Item& item, Tile& startTile, float& wait);
    bool IsCollapsed();
    TileMatrix* Grid() const;
    Tile* TileAt(int x, int y) const;
    void EndChain();
    template <class Apply>
    void ForEachSubscription(Apply&& apply);

    void ItemStartedMovingEventHandler(const ItemStartedMovingEventArgs& args);
    void ItemArrivedDestinationEventHandler(const ItemArrivedDestinationEventArgs& args);
    void ItemStartedFlyingEventHandler(const ItemStartedFlyingEventArgs& args);
    void ItemEndedFlyingEventHandler(const ItemEndedFlyingEventArgs& args);
    // Item entered or left the board, tool detonation finished, link released, tile unlocked.
    template <class Args>
    void DropRequestedEventHandler(const Args& args);
    void ShuffleMovementStartedEventHandler(const EventArgsBase& args);
    void ShuffleMovementEndedEventHandler(const EventArgsBase& args);

    engine::Ref<Board> _board;
    // Unordered; a handle whose item died no longer counts as moving.
    std::vector<engine::Ref<Item>> _movingItems;
    // Reused by every planning pass.
    std::vector<Tile*> _path;
    std::vector<const Item*> _slidRightThisPass;
    engine::Coroutine _dropRoutine;
    int _dropCounter = 0;
    // Set before FallTriggered is raised, so a request made by one of its handlers is counted
    // instead of starting a second chain.
    bool _dropping = false;
    bool _fallDisabled = false;
    bool _subscribed = false;
};

}  // namespace glimvale
