#pragma once

#include <cstdint>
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
// A pass plans column by column, and a column's plan reads only that column and the two beside
// it. A column whose last plan changed nothing (no item given a path, stopped, or moved on) is
// planned again only once something it reads has changed: an item came or went, changed state,
// started or stopped moving or took the next tile of its path, a tile was locked, released or
// reserved otherwise, or a slide came in from the left. Planned again on the same board it
// would change nothing again, so the passes are those of planning every column every frame.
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
    // What the plan of a column reads of one tile: its mid and fore items, whether it is
    // locked, reserved as a fall destination or has mid items waiting, and of the mid item its
    // state and its count of changes. Compared, never followed: an item may have died.
    struct CellInputs {
        const void* mid = nullptr;
        const void* fore = nullptr;
        const void* midState = nullptr;
        std::uint64_t midVersion = 0;
        bool locked = false;
        bool reserved = false;
        bool queued = false;
        bool operator==(const CellInputs&) const = default;
    };

    // One planning pass over the whole grid.
    void ArrangeFall();
    // Plans the items of column x; true when that changed nothing.
    bool PlanColumn(TileMatrix& grid, int x);
    // The cells of column x as the board stands (a column outside the grid has empty cells),
    // read again only once a plan has changed something. Reading also notes whether a tile of
    // the column has mid items waiting (_columnQueued), whose plans are always made.
    const CellInputs* ColumnInputs(const TileMatrix& grid, int x);
    // Claims as fall destinations exactly the tiles that hold a fallable item.
    void FreeAllTiles();
    // The tile in another column that the moving fallable item of `tile` slides into next.
    static Tile* SlideTarget(const Tile& tile);
    // Plans the fall of `item` from `startTile`; `wait` is the column's next wait.
    // True when that changed nothing.
    bool PlanFall(TileMatrix& grid, Item& item, Tile& startTile, float& wait);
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
    std::vector<Item*> _fallers;  // of a tile with mid items waiting
    std::vector<Tile*> _slideTargets;  // the tiles slides under way head for, kept from frame to frame
    std::vector<const Item*> _slidRightThisPass;
    // Per column: the inputs of its last plan (its own cells and those of the columns beside
    // it), whether that plan changed nothing; sized for the grid planned last.
    std::vector<CellInputs> _plannedInputs;
    std::vector<bool> _plannedQuietly;
    const TileMatrix* _plannedGrid = nullptr;
    // The cells as last read, by column, with the read each column was last read in; every
    // pass and every plan that changes something starts a new read.
    std::vector<CellInputs> _cells;
    std::vector<std::uint64_t> _cellsRead;
    std::vector<bool> _columnQueued;
    std::vector<CellInputs> _emptyColumn;
    std::uint64_t _read = 0;
    engine::Coroutine _dropRoutine;
    int _dropCounter = 0;
    // Set before FallTriggered is raised, so a request made by one of its handlers is counted
    // instead of starting a second chain.
    bool _dropping = false;
    bool _fallDisabled = false;
    bool _subscribed = false;
};

}  // namespace glimvale
