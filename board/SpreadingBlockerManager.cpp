/*
 * Grows a blocker onto one neighbouring tile after each move that damaged no blocker of its kind.
 * Configure reads the kind, layer and health from the blockers on the grid and leaves spreading
 * off when there are none. Events then keep a move count and a damage count, and each still moment
 * compares both with the values stored at the previous one to decide on growth. A spread picks a
 * random free neighbour, creates the blocker there and tells it which side it came from.
 */
#include "board/SpreadingBlockerManager.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "board/Board.h"
#include "board/ItemHandlerComponent.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "items/Piece.h"
#include "items/blockers/SpreadingBlocker.h"
#include "level/LevelManagerComponent.h"
#include "platform/engine/Component.h"

namespace glimvale {

// Awake and OnDestroy share this one list, so what is subscribed is also unsubscribed. The deduced
// return type requires the definition to stand above both.
auto SpreadingBlockerManager::HubHandlers() {
    return std::tuple{Handle(EventManager::OnMoveCountChanged,
                             &SpreadingBlockerManager::MoveCountChangedEventHandler),
                      Handle(EventManager::OnStillStateStarted,
                             &SpreadingBlockerManager::StillStateStartedEventHandler),
                      Handle(EventManager::OnItemTookDamage,
                             &SpreadingBlockerManager::ItemTookDamageEventHandler)};
}

void SpreadingBlockerManager::Awake() {
    SubscribeAll(this, HubHandlers());
    _subscribed = true;
}

void SpreadingBlockerManager::OnDestroy() {
    if (!_subscribed)
        return;
    _subscribed = false;
    UnsubscribeAll(this, HubHandlers());
}

void SpreadingBlockerManager::Configure(Board& board) {
    _tileMatrix = board.TileMatrix();
    // The move count is heard from the level manager, which sets it before this runs.
    _spreadingEnabled = false;
    _isLevelTask = false;
    if (!_tileMatrix)
        return;
    // Later finds overwrite earlier ones, so the last blocker in iteration order sets the type,
    // layer and spawn health for all growth.
    for (Item* item : _tileMatrix->ItemIterate()) {
        if (!engine::ComponentAs<SpreadingBlocker>(item))
            continue;
        _spreadingEnabled = true;
        _spreadingBlockerType = item->itemType;
        _spreadingBlockerItemOrder = item->itemOrder;
        _spreadingBlockerSpawnHealth = item->health;
    }
    if (!_spreadingEnabled)
        return;
    if (const LevelManagerComponent* levelManager = board.LevelManager())
        if (const LevelFormat* level = levelManager->GetCurrentLevel())
            _isLevelTask = std::any_of(
                level->levelTasks.begin(), level->levelTasks.end(),
                [this](const LevelTask& task) { return task.itemType == _spreadingBlockerType; });
}

void SpreadingBlockerManager::MoveCountChangedEventHandler(const MoveCountChangedEventArgs& args) {
    _moveCount = args.newMoveCount;
}

void SpreadingBlockerManager::ItemTookDamageEventHandler(const ItemTookDamageEventArgs& args) {
    // Counts hits, not health lost; only a change since the last still moment matters.
    if (_spreadingEnabled && args.item && args.item->itemType == _spreadingBlockerType)
        ++_spreadingBlockersTotalDamageTaken;
}

void SpreadingBlockerManager::StillStateStartedEventHandler(const EventArgsBase& /*args*/) {
    if (!_spreadingEnabled)
        return;
    // Nothing grows at the first still moment of a level, nor after a move that hit one.
    if (_lastSeenMoveCount != MoveCountPlaceholderValue && _lastSeenMoveCount != _moveCount &&
        _spreadingBlockersTotalDamageTaken == _lastSeenSpreadingBlockersTotalDamageTaken)
        SpreadIfPossible();
    // Stored whether or not anything grew, so one move leads to one spread at most. If the count
    // goes from 20 to 19 with hits staying at 4, a blocker grows; a second still moment at 19 adds
    // none, and neither does a move that raises the hits to 5.
    _lastSeenMoveCount = _moveCount;
    _lastSeenSpreadingBlockersTotalDamageTaken = _spreadingBlockersTotalDamageTaken;
}

bool SpreadingBlockerManager::HoldsSpreadingBlocker(const Tile& tile) const {
    return tile.HasItemType(_spreadingBlockerType, _spreadingBlockerItemOrder);
}

// An empty tile, a piece on top or a top item of the back layer lets the blocker in; anything else
// on top keeps it out.
bool SpreadingBlockerManager::IsFreeForSpreading(const Tile& tile) const {
    if (!tile.IsInsideBorder())
        return false;
    const Item* top = tile.GetTopDown();
    return !top || engine::ComponentAs<Piece>(top) || top->itemOrder == Constants::ItemOrder::Back;
}

// Returns a buffer that the next call clears and refills, so the result must not be kept. A tile
// between two blockers is listed once and is no likelier to be drawn than others.
const std::vector<Tile*>& SpreadingBlockerManager::GetAvailableTiles() const {
    _candidates.clear();
    if (!_tileMatrix)
        return _candidates;
    for (Tile* tile : _tileMatrix->TileIterate()) {
        if (!HoldsSpreadingBlocker(*tile))
            continue;
        for (Tile* neighbour : _tileMatrix->GetNeighbours4(*tile))
            if (IsFreeForSpreading(*neighbour) &&
                std::find(_candidates.begin(), _candidates.end(), neighbour) == _candidates.end())
                _candidates.push_back(neighbour);
    }
    return _candidates;
}

Constants::SpreadingDirection SpreadingBlockerManager::GetSpreadingDirectionFor(
    const Tile& tile) const {
    // The first blocker among the neighbours decides when several touch the tile. The grid is not
    // checked here: a candidate tile exists only when there is one.
    for (const Tile* neighbour : _tileMatrix->GetNeighbours4(tile))
        if (HoldsSpreadingBlocker(*neighbour))
            return CalculateSpreadingDirectionFromNeighbor(tile, *neighbour);
    return Constants::SpreadingDirection::FromCenter;
}

Constants::SpreadingDirection SpreadingBlockerManager::CalculateSpreadingDirectionFromNeighbor(
    const Tile& tile, const Tile& neighbor) {
    using Constants::SpreadingDirection;
    // Expects direct neighbours, which differ in one index. For tile (2, 3), a blocker at (3, 3)
    // gives FromRightSide and one at (2, 2) gives FromBottomSide.
    if (tile.xIndex != neighbor.xIndex)
        return neighbor.xIndex > tile.xIndex ? SpreadingDirection::FromRightSide
                                             : SpreadingDirection::FromLeftSide;
    // Rows count from the bottom.
    return neighbor.yIndex > tile.yIndex ? SpreadingDirection::FromTopSide
                                         : SpreadingDirection::FromBottomSide;
}

void SpreadingBlockerManager::SpreadIfPossible() {
    const std::vector<Tile*>& candidates = GetAvailableTiles();
    if (candidates.empty())
        return;
    Tile& tile = *candidates[static_cast<size_t>(_random.Next(static_cast<int>(candidates.size())))];

    // Read before the blocker is created, as the piece may no longer be on the tile afterwards. It
    // stays empty when no piece lies on the blocker's layer.
    std::string swallowedSprite;
    if (const auto* piece = engine::ComponentAs<Piece>(tile.GetItemAtOrder(_spreadingBlockerItemOrder)))
        swallowedSprite = piece->GetSprite();

    const std::vector<ItemAttribute> attributes{HealthAttribute{_spreadingBlockerSpawnHealth}};
    Item* created = ItemHandlerComponent::RequireOf(*this).CreateAndPlaceItem(
        _spreadingBlockerType, tile.xIndex, tile.yIndex,
        {.maker = CreatedByUserDefaultValue ? ItemMaker::Player : ItemMaker::Game}, &attributes);
    auto* blocker = engine::ComponentAs<SpreadingBlocker>(created);
    // Raised even when creation gave no spreading blocker, so listeners can receive null.
    EventManager::SpreadingBlockerSpread(blocker);
    if (!blocker)
        return;
    blocker->Initialize(GetSpreadingDirectionFor(tile));
    if (!swallowedSprite.empty())
        blocker->SetConsumingPieceSprite(std::move(swallowedSprite));
    // A blocker that grew adds one to what the level task is told about; other levels raise no
    // such event.
    if (_isLevelTask)
        EventManager::TaskItemCreated(_spreadingBlockerType, 1);
}

}  // namespace glimvale
