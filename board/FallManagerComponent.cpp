/*
 * Turns requests for a drop into fall paths and repeats the planning each frame until nothing
 * moves. Board events reach StartDropRoutineOrIncrementDropCounter, which starts DropRoutine or
 * counts one more drop. A pass, ArrangeFall, resets the tile claims, then goes through the columns
 * from left to right and hands new paths to the items' FallMotion. The claims are the state the
 * steps share: those a plan leaves behind bind the items and columns planned after it. The
 * started-moving and arrived events maintain _movingItems, whose emptying ends a drop.
 */
#include "board/FallManagerComponent.h"

#include <algorithm>

#include "board/Board.h"
#include "board/BoardStateController.h"
#include "board/FallMotion.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "items/Item.h"

namespace glimvale {

// The one table of events and handlers, walked by Awake to subscribe and by OnDestroy to
// unsubscribe, so the two cannot drift apart. The handlers differ in type, hence the callers pass
// generic lambdas.
template <class Apply>
void FallManagerComponent::ForEachSubscription(Apply&& apply) {
    using Self = FallManagerComponent;
    apply(EventManager::OnItemStartedFlying, &Self::ItemStartedFlyingEventHandler);
    apply(EventManager::OnItemEndedFlying, &Self::ItemEndedFlyingEventHandler);
    apply(EventManager::OnItemArrivedDestination, &Self::ItemArrivedDestinationEventHandler);
    apply(EventManager::OnItemStartedMoving, &Self::ItemStartedMovingEventHandler);
    apply(EventManager::OnItemEnteredBoard,
          &Self::DropRequestedEventHandler<ItemEnteredBoardEventArgs>);
    apply(EventManager::OnItemRemovedFromBoard,
          &Self::DropRequestedEventHandler<ItemRemovedFromBoardEventArgs>);
    apply(EventManager::OnToolDetonationFinished,
          &Self::DropRequestedEventHandler<ToolDetonationFinishedEventArgs>);
    apply(EventManager::OnLinkReleased, &Self::DropRequestedEventHandler<LinkReleasedEventArgs>);
    apply(EventManager::OnTileLockReleased,
          &Self::DropRequestedEventHandler<TileLockReleasedEventArgs>);
    apply(EventManager::OnShuffleMovementStarted, &Self::ShuffleMovementStartedEventHandler);
    apply(EventManager::OnShuffleMovementEnded, &Self::ShuffleMovementEndedEventHandler);
}

// --- Life cycle -------------------------------------------------------------------------------

void FallManagerComponent::Awake() {
    WorkMonitorableBehaviour::Awake();
    // A path holds at most a slide and a fall through every row.
    _path.reserve(static_cast<size_t>(Constants::BoardMaxHeight) + 1);
    _fallers.reserve(static_cast<size_t>(Constants::BoardMaxHeight));
    _slidRightThisPass.reserve(
        static_cast<size_t>(Constants::BoardMaxWidth * Constants::BoardMaxHeight));
    _movingItems.reserve(static_cast<size_t>(Constants::BoardMaxWidth * Constants::BoardMaxHeight));
    ForEachSubscription(
        [this](auto& handlers, auto handler) { handlers.Subscribe(this, handler); });
    _subscribed = true;
}

void FallManagerComponent::OnDisable() {
    WorkMonitorableBehaviour::OnDisable();
    // A routine stopped part-way does not reach its own EndChain, and a _dropping left set would
    // turn later requests into mere counts.
    EndChain();
}

void FallManagerComponent::OnDestroy() {
    if (!_subscribed)
        return;
    ForEachSubscription(
        [this](auto& handlers, auto handler) { handlers.Unsubscribe(this, handler); });
    _subscribed = false;
}

void FallManagerComponent::Configure(Board& board) {
    _board = &board;
    // Forces the next pass to rebuild its stored plans, even if the new board's grid has the old
    // one's size.
    _plannedGrid = nullptr;
}

TileMatrix* FallManagerComponent::Grid() const {
    const Board* board = _board.Get();
    return board ? board->TileMatrix() : nullptr;
}

Tile* FallManagerComponent::TileAt(int x, int y) const {
    const TileMatrix* grid = Grid();
    return grid ? grid->TryGet(x, y) : nullptr;
}

// --- Drops ----------------------------------------------------------------------------------

void FallManagerComponent::SetDropCounter(int dropCounter) {
    // A request beyond three waiting drops is absorbed. Nothing of it is lost, as a replay looks
    // at the whole grid and not at the place the request came from.
    _dropCounter = std::clamp(dropCounter, 0, MaxDropCounter);
}

void FallManagerComponent::StartDropRoutineOrIncrementDropCounter() {
    if (_fallDisabled)
        return;
    const Board* board = _board.Get();
    const BoardStateController* stateController = board ? board->BoardStateController() : nullptr;
    if (!stateController || !stateController->CurrentState())
        return;
    if (_dropping) {
        EventManager::FallTriggered();
        SetDropCounter(_dropCounter + 1);
        return;
    }
    _dropping = true;
    // Each chain starts by planning every column.
    _plannedGrid = nullptr;
    EventManager::FallTriggered();
    _dropRoutine = StartMonitoredCoroutine(DropRoutine());
    // A disabled component starts nothing.
    if (!_dropRoutine)
        EndChain();
}

void FallManagerComponent::EndChain() {
    _dropping = false;
    _dropRoutine = {};
    _dropCounter = 0;
}

engine::Routine FallManagerComponent::DropRoutine() {
    // Each waiting drop is replayed in the frame the previous one collapsed.
    for (;;) {
        // The check follows the frame wait, so the motions get a frame before the drop is judged
        // landed. A counter of 2 makes three drops in all: the first and two replays.
        do {
            ArrangeFall();
            co_await engine::NextFrame{};
        } while (!IsCollapsed());
        if (_dropCounter == 0)
            break;
        SetDropCounter(_dropCounter - 1);
    }
    EndChain();
}

// Goes by the moving list, not by positions: an item counts from its started-moving event until
// its arrival or its death.
bool FallManagerComponent::IsCollapsed() {
    // An item that died while moving will never arrive.
    std::erase_if(_movingItems, [](const engine::Ref<Item>& item) { return !item; });
    return _movingItems.empty();
}

// --- Planning ---------------------------------------------------------------------------------

void FallManagerComponent::FreeAllTiles() {
    TileMatrix& grid = *Grid();
    _slideTargets.clear();
    for (int x = 0; x < grid.Width(); ++x)
        for (int y = 0; y < grid.Height(); ++y)
            if (Tile* tile = grid.TryGet(x, y)) {
                if (tile->GetFallableItem()) {
                    tile->ReserveAsFallDestination();
                    if (Tile* target = SlideTarget(*tile))
                        _slideTargets.push_back(target);
                } else {
                    tile->UnReserveAsFallDestination();
                }
            }
    // A slide keeps its target, or a straight faller of the target's column planned first
    // would take it from under an item that the column above already follows in. The targets
    // are claimed once every tile is freed, as a tile freed later would give its claim up.
    for (Tile* target : _slideTargets)
        target->ReserveAsFallDestination();
}

// Looks at the motion's next tile, not at the whole path. An item in column 3 heading for column 4
// yields that tile; once its next tile lies in its own column, the result is null.
Tile* FallManagerComponent::SlideTarget(const Tile& tile) {
    const Item* item = tile.GetFallableItem();
    const FallMotion* motion = item && item->Moving() ? item->fallMotion.Get() : nullptr;
    Tile* next = motion ? motion->PeekNextTile() : nullptr;
    return next && next->xIndex != tile.xIndex ? next : nullptr;
}

void FallManagerComponent::ArrangeFall() {
    TileMatrix* grid = Grid();
    if (!grid)
        return;
    const auto width = static_cast<std::size_t>(grid->Width());
    const auto height = static_cast<std::size_t>(grid->Height());
    if (_plannedGrid != grid || _plannedQuietly.size() != width || _emptyColumn.size() != height) {
        _plannedGrid = grid;
        _plannedQuietly.assign(width, false);
        // Three blocks of cells per column: left neighbour, itself, right neighbour. With width 4
        // and height 5 that is 60 cells, and column 2 starts at 2 x 3 x 5 = 30.
        _plannedInputs.assign(width * 3 * height, CellInputs{});
        _cells.assign(width * height, CellInputs{});
        _cellsRead.assign(width, 0);
        _columnQueued.assign(width, false);
        _emptyColumn.assign(height, CellInputs{});
        _slideTargets.reserve(width * height);
    }
    // Claims are part of what the columns compare, so they are reset before a cell is read; claims
    // left from the last pass would look like changes.
    FreeAllTiles();
    ++_read;
    _slidRightThisPass.clear();
    bool slidInFromTheLeft = false;
    for (int x = 0; x < grid->Width(); ++x) {
        const auto column = static_cast<std::size_t>(x);
        // Reading the column also sets its _columnQueued entry, so this has to come before that
        // entry is fetched. The pointers stay valid because the buffers are not resized during the
        // loop.
        const CellInputs* reads[] = {ColumnInputs(*grid, x - 1), ColumnInputs(*grid, x),
                                     ColumnInputs(*grid, x + 1)};
        const bool queued = _columnQueued[column];
        auto planned = _plannedInputs.begin() + static_cast<std::ptrdiff_t>(column * 3 * height);
        const auto same = [&] {
            for (std::size_t part = 0; part < 3; ++part)
                if (!std::equal(reads[part], reads[part] + height,
                                planned + static_cast<std::ptrdiff_t>(part * height)))
                    return false;
            return true;
        };
        if (!queued && !slidInFromTheLeft && _plannedQuietly[column] && same())
            continue;
        // Stores the inputs as they were before this column's plan. The left neighbour's cells
        // already include the claims its own plan made in this pass.
        for (const CellInputs* read : reads)
            planned = std::copy(read, read + height, planned);
        const std::size_t slidBefore = _slidRightThisPass.size();
        const bool quiet = PlanColumn(*grid, x);
        // The items slid in were passed over: a plan made without them says nothing of theirs.
        _plannedQuietly[column] = quiet && !queued && !slidInFromTheLeft;
        slidInFromTheLeft = _slidRightThisPass.size() != slidBefore;
        // The plan altered claims or motions, so the cells read so far are stale and the next
        // column reads itself and its neighbours afresh. After a quiet plan they are reused.
        if (!quiet)
            ++_read;
    }
}

const FallManagerComponent::CellInputs* FallManagerComponent::ColumnInputs(const TileMatrix& grid,
                                                                         int x) {
    if (x < 0 || x >= grid.Width())
        return _emptyColumn.data();
    const auto column = static_cast<std::size_t>(x);
    const auto height = static_cast<std::size_t>(grid.Height());
    CellInputs* cells = _cells.data() + column * height;
    if (_cellsRead[column] != _read) {
        _cellsRead[column] = _read;
        bool anyQueued = false;
        for (int y = 0; y < grid.Height(); ++y) {
            CellInputs& cell = cells[y];
            // Cleared first, so a position without a tile does not keep the values of an earlier
            // read.
            cell = CellInputs{};
            const Tile* tile = grid.TryGet(x, y);
            if (!tile)
                continue;
            const Item* mid = tile->GetItemAtOrder(Constants::ItemOrder::Mid);
            cell.mid = mid;
            cell.fore = tile->GetItemAtOrder(Constants::ItemOrder::Fore);
            if (mid) {
                cell.midState = mid->CurrentState();
                cell.midVersion = mid->FallInputsVersion();
            }
            cell.locked = tile->IsLocked();
            cell.reserved = tile->IsReservedAsFallDestination();
            cell.queued = !tile->MidgroundQueueIsEmpty();
            anyQueued = anyQueued || cell.queued;
        }
        _columnQueued[column] = anyQueued;
    }
    return cells;
}

// Row 0 is the bottom. Going upwards lets an item give up its tile before the one above is planned
// into it. Three fallers in a column get waits of 0, 0.03 and 0.06.
bool FallManagerComponent::PlanColumn(TileMatrix& grid, int x) {
    bool quiet = true;
    float wait = 0.0f;
    for (int y = 0; y < grid.Height(); ++y) {
        Tile* tile = grid.TryGet(x, y);
        Item* mid = tile ? tile->GetFallableItem() : nullptr;
        if (!mid)
            continue;
        // Only a tile with waiting mid items needs the list (a copy); a fall may move the
        // mid item off the tile while the list is walked.
        if (tile->MidgroundQueueIsEmpty()) {
            // PlanFall stands before the &&: the other way round, the first plan that changed
            // something would keep the rest of the column from being planned.
            quiet = PlanFall(grid, *mid, *tile, wait) && quiet;
        } else {
            tile->GetFallableItemList(_fallers);
            for (Item* item : _fallers)
                quiet = PlanFall(grid, *item, *tile, wait) && quiet;
        }
    }
    return quiet;
}

// Follows the way down over the claims made so far, then either hands the path to the motion and
// frees startTile, or keeps the item there. The path begins with the tile after startTile.
bool FallManagerComponent::PlanFall(TileMatrix& grid, Item& item, Tile& startTile, float& wait) {
    if (item.FallDisabled())
        return true;
    // A faller that leaves at once enters its first tile at once; one that slid right is met
    // again in the next column and keeps the path it was just given.
    if (std::find(_slidRightThisPass.begin(), _slidRightThisPass.end(), &item) !=
        _slidRightThisPass.end())
        return true;
    // A slide under way goes on: the items behind it were planned into the tile it leaves.
    if (&item == startTile.GetFallableItem() && SlideTarget(startTile)) {
        // Lets the items above move in; the tile it slides to was claimed by FreeAllTiles.
        startTile.UnReserveAsFallDestination();
        wait += FallDelayBetweenRows;
        return false;
    }
    _path.clear();
    int x = startTile.xIndex;
    int y = startTile.yIndex;
    for (;;) {
        if (Tile* below = grid.IsFillableBelow(x, y) ? grid.TryGet(x, y - 1) : nullptr) {
            --y;
            _path.push_back(below);
            // A sliding item claims every tile of its way, a straight faller only its last.
            if (item.FellDiagonal())
                below->ReserveAsFallDestination();
            continue;
        }
        // An item falling from row 4 to row 1 gets the path 3, 2, 1 but claims just row 1, so the
        // ones above it can still be planned through rows 3 and 2.
        if (!item.FellDiagonal() && !_path.empty())
            _path.back()->ReserveAsFallDestination();
        // A slide only as the first move, below-right first.
        if (!item.CanFallDiagonal() || !_path.empty())
            break;
        int column;
        if (grid.IsFillableBelowRight(x, y))
            column = x + 1;
        else if (grid.IsFillableBelowLeft(x, y))
            column = x - 1;
        else
            break;
        Tile* target = grid.TryGet(column, y - 1);
        if (!target)
            break;
        // Set before the loop goes round again, as the straight part after a slide is claimed tile
        // by tile on the strength of this flag.
        item.SetFellDiagonal(true);
        // Columns are planned from left to right, so an item that slid left lands in a column
        // already done and is not met again in this pass.
        if (column > x)
            _slidRightThisPass.push_back(&item);
        x = column;
        --y;
        _path.push_back(target);
        target->ReserveAsFallDestination();
    }

    FallMotion* motion = item.fallMotion.Get();
    if (!_path.empty()) {
        startTile.UnReserveAsFallDestination();
        if (motion)
            motion->Fall(_path, &startTile, wait);
        wait += FallDelayBetweenRows;
        return false;
    }
    // Read before the tile is claimed below. When several mid items wait on a tile, an earlier one
    // may have left and freed it; claiming it again is then a change.
    bool quiet = startTile.IsReservedAsFallDestination();
    // A falling item whose way was taken meanwhile stops at the tile it is heading for.
    if (item.Moving() && motion) {
        quiet = quiet && !motion->HasPath();
        motion->Fall({}, &startTile, 0.0f);
    }
    startTile.ReserveAsFallDestination();
    return quiet;
}

// --- Event handlers ---------------------------------------------------------------------------

void FallManagerComponent::ItemStartedMovingEventHandler(const ItemStartedMovingEventArgs& args) {
    Item* item = args.item.Get();
    if (!item)
        return;
    if (std::none_of(_movingItems.begin(), _movingItems.end(),
                     [item](const engine::Ref<Item>& moving) { return moving == item; }))
        _movingItems.emplace_back(item);
}

void FallManagerComponent::ItemArrivedDestinationEventHandler(
    const ItemArrivedDestinationEventArgs& args) {
    // If the item has died by now this is null, and the comparison removes the dead handles from
    // the list.
    const Item* item = args.item.Get();
    std::erase_if(_movingItems,
                  [item](const engine::Ref<Item>& moving) { return moving.Get() == item; });
}

void FallManagerComponent::ItemStartedFlyingEventHandler(const ItemStartedFlyingEventArgs& args) {
    if (Tile* tile = TileAt(args.xIndex, args.yIndex))
        tile->LockTile();
}

void FallManagerComponent::ItemEndedFlyingEventHandler(const ItemEndedFlyingEventArgs& args) {
    // No drop is requested here; a released lock has its own entry among the subscriptions.
    if (Tile* tile = TileAt(args.xIndex, args.yIndex))
        tile->ReleaseLock();
}

// The arguments go unused, because a pass considers the whole grid wherever the gap opened.
template <class Args>
void FallManagerComponent::DropRequestedEventHandler(const Args&) {
    StartDropRoutineOrIncrementDropCounter();
}

void FallManagerComponent::ShuffleMovementStartedEventHandler(const EventArgsBase&) {
    // Requests made while this is set are dropped, not counted; a chain already running goes on
    // planning.
    _fallDisabled = true;
}

void FallManagerComponent::ShuffleMovementEndedEventHandler(const EventArgsBase&) {
    _fallDisabled = false;
}

}  // namespace glimvale
