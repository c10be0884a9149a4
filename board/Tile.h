#pragma once

#include <array>
#include <set>
#include <string>
#include <vector>

#include "board/CellShade.h"
#include "core/constants/Constants.h"
#include "core/level/LevelFormat.h"
#include "core/state/WorkMonitor.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/physics/Fwd.h"
#include "platform/presentation/Fwd.h"

namespace glimvale {

class IGenerationComponent;
class IParticleSystemGroup;
class Item;
struct EventArgsBase;

// One cell of the board grid, also outside the playing area. It holds at most one item per
// layer (back, mid, fore); further mid items wait in a first-in-first-out queue and move up
// one by one as the mid layer empties. Beside its items it keeps a nested lock count (a
// locked tile is busy and cannot be filled), the reservations of a falling and of a flying
// item, and whether it is a playing cell and a generation cell. An emptied generation tile
// runs a routine that brings the next generated item in from just above it.
//
// It also shows the board's feedback on the cell: the background darkens while a link is
// drawn, extra touch areas make a diagonal stroke easier to hit, and an idle board's hint
// nudges two neighbouring tools towards each other under a particle effect.
//
// The tile refers to its items and owns none of them.
class Tile : public di::Injectable<Tile, WorkMonitorableBehaviour> {
public:
    // Template values.
    std::string darkBackground;  // checkerboard sprites of a cell outside the playing area
    std::string lightBackground;
    engine::Ref<engine::GameObject> tileBackground;  // a sprite in its children shows the cell
    // Extra touch areas towards the four sides, off until a link being drawn asks for them.
    engine::Ref<engine::Collider2D> touchExtensionDown;
    engine::Ref<engine::Collider2D> touchExtensionLeft;
    engine::Ref<engine::Collider2D> touchExtensionRight;
    engine::Ref<engine::Collider2D> touchExtensionUp;
    // Points from this tile at the other tool of a suggested combo; at rest it points up.
    engine::Ref<IParticleSystemGroup> comboIndicatorFx;
    // While true an emptied generation tile does not start generating.
    bool reservedByTool = false;

    // Set by the board generator: no playing cell lies below in the column, or the first one
    // below is a generation tile.
    bool isAtTheBottom = false;
    int xIndex = 0;
    int yIndex = 0;

    static constexpr float WaitAfterPlayingComboSuggestionParticlesInSeconds = 1.0f;

    void InstallDependencies(di::Container& container);
    void RemapReferences(const engine::ObjectRemap& remap) override;
    // Subscribes to the darkening and the touch events; unsubscribes and stops a colour
    // animation of the background where it is.
    void Awake() override;
    void OnDestroy() override;

    // --- Set-up, in this order per cell --------------------------------------------------
    void PlaceTile(int x, int y);
    // Exactly one of: ConfigureTile (empty cell); SetInsideBorder (fillable cell);
    // ConfigureGenerationTile then SetInsideBorder (generation cell).
    void ConfigureTile();
    void SetInsideBorder();
    // Adds a generation component to the tile's own object through the container, unless
    // one is there already, and configures it with both lists.
    void ConfigureGenerationTile(
        const std::vector<TileAttribute>& attributeList,
        const std::vector<Constants::ItemType>& allGeneratedPieceTypesInLevel);
    IGenerationComponent* GetGenerationComponent() const;

    // --- Layers --------------------------------------------------------------------------
    // Into the layer of the item's itemOrder; a second mid item joins the queue. Raises
    // ItemAttachedToTile last (also for a queued item). An item already on the mid layer or
    // in the queue is refused with std::logic_error, an order outside the three layers with
    // std::out_of_range; the tile is then unchanged and nothing is raised.
    void AttachItemToTile(Item& item);
    // Takes the item out of its layer or the queue (the first queued item moves up, without
    // an event), then starts generating when an emptied generation tile may, and lets the
    // back and fore items play their pass-through animation. The last two steps run on every
    // call, also for an item that was not on the tile (or none).
    void RemoveItem(Item* item);
    void RemoveItemOnTop();
    // Mid for Mid, back for Back, fore for any other value.
    Item* GetItemAtOrder(Constants::ItemOrder order) const {
        switch (order) {
            case Constants::ItemOrder::Mid:
                return _midgroundItem.Get();
            case Constants::ItemOrder::Back:
                return _backgroundItem.Get();
            default:
                return _foregroundItem.Get();
        }
    }
    // Fore, else mid, else back; queued items are never the top.
    Item* GetTopDown() const;
    template <class T>
    T* GetTopDown() const;
    // Fore, mid, back; nullptr where a layer is empty. The queue is not included.
    std::array<Item*, 3> GetLayerItemsTopDown() const;
    // A new list of the present items, fore, mid, back.
    std::vector<Item*> GetAllItems() const;
    // The first of fore, mid, back whose kind is a blocker's.
    Item* GetItemBlocker() const;
    bool HasItemType(Constants::ItemType itemType, Constants::ItemOrder itemOrder) const;
    bool HasItemOnAHigherOrder(Constants::ItemOrder order) const;
    bool HasMidgroundItem() const;
    bool HasForegroundItem() const;
    bool HasNoItems() const;
    bool MidgroundQueueIsEmpty() const { return _midgroundList.empty(); }
    int MidgroundQueueCount() const { return static_cast<int>(_midgroundList.size()); }

    // --- Falling -------------------------------------------------------------------------
    // A mid item that can fall, not covered by a fore item that does not let it through.
    bool HasFallableItem() const;
    bool HasDiagonalFallableItem() const;
    bool HasBlockingItem() const;
    Item* GetFallableItem() const;
    // The fallable mid item followed by the queue; empty otherwise.
    std::vector<Item*> GetFallableItemList() const;
    // The same into a caller's buffer, which it replaces.
    void GetFallableItemList(std::vector<Item*>& items) const;
    // A playing cell, not reserved as a fall destination, not locked, whose mid layer is
    // empty or holds a moving item. The fly-target reservation does not count.
    bool IsFillable() const;

    // --- Locks and reservations ------------------------------------------------------------
    void LockTile();
    bool IsLocked() const { return _lockCount > 0; }
    int LockCount() const { return _lockCount; }
    // The release that frees the tile raises TileLockReleased. A release without a lock
    // throws std::logic_error "Tile (x, y) was released more than it was locked" and leaves
    // the count at 0, so the next lock locks the tile.
    void ReleaseLock();
    // Releases one lock `frameCount` frames later (at once for 0 or less), as a plain routine.
    void ReleaseLockAfterFrameDelay(int frameCount);
    engine::Routine ReleaseLockAfterFrameDelayRoutine(int frameCount);
    // Neither reservation is counted: one clear undoes any number of sets.
    void ReserveAsFallDestination() { _isReservedAsFallDestination = true; }
    void UnReserveAsFallDestination() { _isReservedAsFallDestination = false; }
    bool IsReservedAsFallDestination() const { return _isReservedAsFallDestination; }
    void ReserveAsFlyTarget() { _isReservedAsFlyTarget = true; }
    void UnReserveAsFlyTarget() { _isReservedAsFlyTarget = false; }
    bool IsReservedAsFlyTarget() const { return _isReservedAsFlyTarget; }
    bool IsGenerationTile() const { return _isGenerationTile; }
    bool IsInsideBorder() const { return _isInsideBorder; }

    // A monitored routine runs or the tile is locked; the grid adds the items and the queue.
    bool HasWorkInProgress() const override;

    // --- Task value, for the magic ball's aim ------------------------------------------------
    // Indexed [column][row]: the magic-ball controller's current value of every cell.
    using TaskValueMatrix = std::vector<std::vector<int>>;
    static constexpr int DefaultValuePointForBlocker = 3;
    static constexpr int CurtainBlockerValuePoint = 100;
    // What hitting this tile does for the tasks, whose kinds are `pointForItems`: the whole
    // tile's worth, or with `isUpdate` what the next hit takes off the value the matrix holds
    // at the tile's own cell. 0 outside the playing area, on an empty tile and under a curtain.
    int TilePointsForTask(const std::set<Constants::ItemType>& pointForItems,
                          const TaskValueMatrix& magicBallValuePointMatrix, bool isUpdate) const;

    // --- Link effects, forwarded to the items ------------------------------------------------
    void LinkEffect();
    void LinkNeighbourEffect(const std::vector<Constants::ItemColor>& linkColors);
    void BelowLinkEffect();

    // --- Feedback ----------------------------------------------------------------------------
    bool IsDarkened() const { return _shade.IsDarkened(); }
    // Enlarges the touch area towards the cell (xItem, yItem): the side of the next or the
    // previous column, and the upper or lower side for the next or the previous row, each
    // tested on its own; an extension already on stays on.
    void ExpandCollider(int xItem, int yItem);
    void RecoverColliders();
    // Whether `collider` is one of the extra touch areas (not the cell's own).
    bool IsExpandCollider(const engine::Collider2D& collider) const;
    // Starts the combo suggestion towards the tool on `neighboringTile` unless one was started
    // and not stopped since: the effect turns towards the neighbour and plays, then both tools
    // nudge towards each other. A suggestion that could not show (no effect, no tool, a tool
    // already nudging) still counts as playing until a piece or a tool is touched.
    void PlayComboSuggestionEffects(Tile& neighboringTile);
    bool ComboSuggestionEffectsArePlaying() const {
        return static_cast<bool>(_comboSuggestionRoutine);
    }

private:
    void DarkenTileEventHandler(const EventArgsBase& args);
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void LightenTileEventHandler(const EventArgsBase& args);
    void TouchPieceStartedEventHandler(const EventArgsBase& args);
    void TouchToolStateStartedEventHandler(const EventArgsBase& args);
    engine::SpriteRenderer* BackgroundSprite() const;
    engine::Routine ComboSuggestionRoutine(engine::Ref<Tile> neighboringTile);
    // Ends a running suggestion at once, its effect cleared and unturned, and puts this tile's
    // tool back where it started.
    void StopComboSuggestionEffects();
    engine::Routine GenerationRoutine();
    bool GenerationRoutineIsRunning() const;
    bool InMidgroundQueue(const Item& item) const;
    void SetBackgroundSprite(const std::string& sprite);

    std::vector<engine::Ref<Item>> _midgroundList;  // oldest first
    engine::Ref<Item> _backgroundItem;
    engine::Ref<Item> _foregroundItem;
    engine::Ref<Item> _midgroundItem;
    engine::Ref<IGenerationComponent> _generationComponent;
    engine::Coroutine _generationRoutine;
    di::Container* _container = nullptr;
    bool _isGenerationTile = false;
    bool _isInsideBorder = false;
    bool _isReservedAsFallDestination = false;
    bool _isReservedAsFlyTarget = false;
    int _lockCount = 0;
    engine::Coroutine _comboSuggestionRoutine;
    CellShade _shade;
    bool _extendedLeft = false;
    bool _extendedDown = false;
    bool _extendedRight = false;
    bool _extendedUp = false;
    bool _subscribed = false;
};

template <class T>
T* Tile::GetTopDown() const {
    for (Item* item : GetLayerItemsTopDown())
        if (auto* match = engine::ComponentAs<T>(item))
            return match;
    return nullptr;
}

}  // namespace glimvale
