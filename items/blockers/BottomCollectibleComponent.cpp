/*
 * Collects an item by changing its state once it rests uncovered on a bottom tile. The attach
 * event only stores the tile; Update polls it and starts the routine, which waits out the movement
 * and checks the tile again before it acts.
 */
#include "items/blockers/BottomCollectibleComponent.h"

#include "board/Tile.h"
#include "core/events/EventManager.h"
#include "items/Item.h"
#include "items/states/ItemFlightStates.h"
#include "platform/engine/Engine.h"

namespace glimvale {

void BottomCollectibleComponent::Awake() {
    _item = GetComponent<Item>();
}

void BottomCollectibleComponent::OnEnable() {
    EventManager::OnItemAttachedToTile.Subscribe(
        this, &BottomCollectibleComponent::ItemAttachedToTileEventHandler);
}

// A pooled item goes back switched off: its next use waits for a new bottom tile.
void BottomCollectibleComponent::OnDisable() {
    EventManager::OnItemAttachedToTile.Unsubscribe(
        this, &BottomCollectibleComponent::ItemAttachedToTileEventHandler);
    _tile = nullptr;
    _collectRoutine = {};
}

void BottomCollectibleComponent::ItemAttachedToTileEventHandler(
    const ItemAttachedToTileEventArgs& args) {
    const Tile* tile = args.tile.Get();
    // The event reports items all over the board, so only this component's own item on a bottom
    // tile may set the tile.
    if (tile && tile->isAtTheBottom && args.item.Get() == _item.Get())
        _tile = args.tile;
}

bool BottomCollectibleComponent::CollectRoutineIsRunning() const {
    return _collectRoutine && engine::Engine::Instance().Routines().IsRunning(_collectRoutine);
}

void BottomCollectibleComponent::Update() {
    Item* item = _item.Get();
    Tile* tile = _tile.Get();
    if (!item || !tile || !tile->isAtTheBottom || CollectRoutineIsRunning())
        return;
    // Covered on its tile (under chains, say): wait here, without busy work, until it is on top.
    if (!item->Moving() && tile->GetTopDown() != item)
        return;
    _collectRoutine = item->StartMonitoredCoroutine(CollectRoutine(_tile));
}

engine::Routine BottomCollectibleComponent::CollectRoutine(engine::Ref<Tile> tile) {
    Item& item = *_item;
    co_await engine::WaitWhile{[&item] { return item.Moving(); }};
    const Tile* resting = tile.Get();
    // The item may have been covered, or the tile may have gone, during the wait. Leaving here
    // keeps _tile set, so Update can try again later.
    if (!resting || resting->GetTopDown() != &item)
        co_return;
    // Let go before the state changes: with no tile stored, Update cannot start a second routine
    // when this one ends.
    _tile = nullptr;
    item.ChangeState<StateItemFlyingToTaskPanel>();
}

}  // namespace glimvale
