/*
 * Makes items, places them on the grid and keeps the tiles in step with item events. CreateItem
 * takes an item from the scene's pool or instantiates a template, and CreateAndPlaceItem gives it
 * its cell and sends it into the entering state. The tile at its own indices takes it later, when
 * the entered event arrives. The handler registers itself as a scene service in Awake; the
 * container, the template library and the grid are handed in separately. Items announced as
 * created are tracked, so that the handler can tell whether one of them is still working.
 */
#include "board/ItemHandlerComponent.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <tuple>

#include "board/Board.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "items/Item.h"
#include "items/blockers/ContainerBlocker.h"
#include "items/states/BasicItemStates.h"
#include "platform/di/Container.h"
#include "platform/engine/Component.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "presentation/ItemServices.h"
#include "presentation/pool/PoolManager.h"
#include "tools/Tool.h"

namespace glimvale {

// One table for both subscribing and unsubscribing, so the two cannot drift apart. The return type
// is deduced, so this definition has to stand above Awake and OnDestroy, which use it.
auto ItemHandlerComponent::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnItemRemovedFromBoard,
               &ItemHandlerComponent::ItemRemovedFromBoardEventHandler),
        Handle(EventManager::OnItemEnteredBoard,
               &ItemHandlerComponent::ItemEnteredBoardEventHandler),
        Handle(EventManager::OnItemCreated, &ItemHandlerComponent::ItemCreatedEventHandler),
        Handle(EventManager::OnItemDestroyed, &ItemHandlerComponent::ItemDestroyedEventHandler),
        Handle(EventManager::OnCreateItem, &ItemHandlerComponent::CreateItemEventHandler)};
}

namespace {

using Constants::ItemType;

// The number of cells from `start` along `step` (1 or -1) that stay inside [0, size), at
// most `wanted`.
int CellsInside(int start, int step, int wanted, int size) {
    // Going down, the start cell and everything below it count: start 1 with step -1 has room for
    // 2 cells, 1 and 0. A start beyond the edge gives zero or less and is clamped to 0. `wanted`
    // must not be negative, as std::clamp needs ordered bounds.
    const int room = step > 0 ? size - start : start + 1;
    return std::clamp(room, 0, wanted);
}

}  // namespace

ItemHandlerComponent::~ItemHandlerComponent() = default;

ItemHandlerComponent* ItemHandlerComponent::In(const engine::Scene& scene) {
    return scene.services().Find<ItemHandlerComponent>();
}

ItemHandlerComponent* ItemHandlerComponent::Of(const engine::Component& asker) {
    return In(asker.gameObject().scene());
}

// For askers that cannot go on without a handler; Of returns nullptr instead.
ItemHandlerComponent& ItemHandlerComponent::RequireOf(const engine::Component& asker) {
    if (ItemHandlerComponent* handler = Of(asker))
        return *handler;
    throw std::logic_error(engine::Format("Scene \"{0}\" has no item handler to make items with",
                                          asker.gameObject().scene().name()));
}

void ItemHandlerComponent::InstallDependencies(di::Container& container,
                                               const IPrefabLibrary* prefabLibrary) {
    // Both are kept as plain pointers, not owned, so they must outlive their use here. Without a
    // library HasTemplate answers false, while CreateItem throws.
    _container = &container;
    _prefabLibrary = prefabLibrary;
}

void ItemHandlerComponent::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(pieceParent);
    remap.Remap(toolParent);
    remap.Remap(blockerParent);
}

void ItemHandlerComponent::Awake() {
    WorkMonitorableBehaviour::Awake();
    // Remembered so that OnDestroy withdraws from the same scene, and so that the event handlers
    // can tell their own scene's items from others.
    _scene = &gameObject().scene();
    _scene->services().Provide(*this);
    // Registered under the interface as well, so code that needs only the parents can look them up
    // without knowing this class.
    _scene->services().Provide<IItemParents>(*this);
    SubscribeAll(this, HubHandlers());
}

void ItemHandlerComponent::OnDestroy() {
    UnsubscribeAll(this, HubHandlers());
    // Without a scene nothing was registered, so there is nothing to withdraw.
    if (_scene) {
        _scene->services().Withdraw(*this);
        _scene->services().Withdraw<IItemParents>(*this);
    }
}

void ItemHandlerComponent::Configure(Board& board) {
    _tileMatrix = board.TileMatrix();
}

void ItemHandlerComponent::Configure(TileMatrix& tileMatrix) {
    // The grid is not owned. Until one is set, the placing methods do nothing and the tile events
    // are ignored.
    _tileMatrix = &tileMatrix;
}

engine::Transform* ItemHandlerComponent::GetItemParent(ItemType itemType) const {
    if (Constants::IsInPieceRange(itemType))
        return pieceParent.Get();
    if (Constants::IsInToolRange(itemType))
        return toolParent.Get();
    // Every kind outside the piece and tool ranges ends up here, not blockers alone.
    return blockerParent.Get();
}

// --- Creation ------------------------------------------------------------------------------

bool ItemHandlerComponent::HasTemplate(ItemType itemType) const {
    if (!_prefabLibrary)
        return false;
    // Rocket stands for either direction, and CreateItem may pick either one, so both templates
    // have to exist.
    if (itemType == ItemType::Rocket)
        return HasTemplate(ItemType::RocketHorizontal) && HasTemplate(ItemType::RocketVertical);
    return _prefabLibrary->GetPrefabFromItemType(itemType, 0) != nullptr;
}

Item* ItemHandlerComponent::CreateItem(ItemType itemType, ItemActivation activation,
                                       const ItemMaking& making) {
    // The direction is settled before anything else, so the template check, the pool and the
    // parent are all asked for the concrete kind.
    if (itemType == ItemType::Rocket) {
        engine::RandomGenerator random;
        itemType = random.Next(0, 2) == 0 ? ItemType::RocketHorizontal : ItemType::RocketVertical;
    }
    if (!_prefabLibrary)
        throw std::logic_error("The item handler has no template library to make items from");
    // An unknown kind or variant is an ordinary answer that callers test for, unlike the missing
    // library above. The check also comes before the pool, so a pooled kind without a template
    // gives nullptr too.
    if (!_prefabLibrary->GetPrefabFromItemType(itemType, making.variant))
        return nullptr;
    Item& item = GetOrInstantiate(itemType, activation, making);
    // An instantiated item gets its active state here, after its reset; a pooled one already has
    // it.
    item.gameObject().SetActive(activation == ItemActivation::Active);
    return &item;
}

// Prefers the pool and instantiates only kinds that are not pooled. The parent and variant in
// `making` apply to instantiated items alone; a pooled item is taken as the pool gives it. Both
// ways run the same reset before the item is handed out.
Item& ItemHandlerComponent::GetOrInstantiate(ItemType itemType, ItemActivation activation,
                                             const ItemMaking& making) {
    // A tool learns whose it is before its reset announces it (ItemCreated): the play records
    // count only the player's tools.
    const bool createdByUser = making.maker == ItemMaker::Player;
    auto reset = [createdByUser](Item& item) {
        if (auto* tool = engine::ComponentAs<Tool>(&item))
            tool->SetCreatedByUserForNextLife(createdByUser);
        item.ResetToDefaultState();
    };
    if (PoolManager* pools = PoolManager::In(gameObject().scene()); pools && pools->ItemIsPooled(itemType)) {
        auto* pooled = dynamic_cast<Item*>(&pools->TakeItemFromPool(itemType));
        if (!pooled)
            throw std::logic_error(
                engine::Format("The pool of item type {0} holds something else", itemType));
        reset(*pooled);
        pooled->gameObject().SetActive(activation == ItemActivation::Active);
        return *pooled;
    }
    if (!_container)
        throw std::logic_error("The item handler has no container to make items with");
    // Not null here: CreateItem has already looked up the same kind and variant.
    const engine::GameObject* prefab =
        _prefabLibrary->GetPrefabFromItemType(itemType, making.variant);
    const Item* prefabItem = prefab->GetComponent<Item>();
    if (!prefabItem)
        throw std::logic_error(
            engine::Format("The template of item type {0} has no item component", itemType));
    Item& item = _container->InstantiatePrefab(
        *prefabItem, making.parent ? making.parent : GetItemParent(itemType));
    reset(item);
    return item;
}

// --- Placement -----------------------------------------------------------------------------

Item* ItemHandlerComponent::CreateAndPlaceItem(ItemType itemType, int x, int y,
                                               const ItemMaking& making,
                                               const std::vector<ItemAttribute>* itemAttributes) {
    // Tested before anything is made, so a cell outside the grid leaves no stray item in the
    // scene.
    if (!_tileMatrix || !_tileMatrix->IsWithinBounds(x, y))
        return nullptr;
    Item* item = CreateItem(itemType, ItemActivation::Active, making);
    if (!item)
        return nullptr;
    Tile* tile = _tileMatrix->TryGet(x, y);
    // Looked up before the new item is placed, and only in the layer the new item will hold. The
    // Ref turns null if the previous item is destroyed in the meantime.
    const engine::Ref<Item> previous = tile ? tile->GetItemAtOrder(item->itemOrder) : nullptr;

    // Comes before placing, so that PlaceContainer reads the size of a container that is already
    // configured.
    item->ConfigureAttributes(itemAttributes);
    if (auto* container = engine::ComponentAs<ContainerBlocker>(item)) {
        PlaceContainer(*container, x, y);
    } else {
        item->PlaceItem(x, y);
        item->SetItemPosition(x, y);
    }

    // Broken only once the new item has its cell, and skipped if it is gone by now.
    if (Item* broken = previous.Get(); broken && broken != item)
        broken->Break();
    item->gameObject().SetActive(true);
    // Nothing above attaches the item to the tile at (x, y); ItemEnteredBoardEventHandler does
    // that when the item's entry is announced.
    item->ChangeState<StateItemEnterBoard>();
    return item;
}

void ItemHandlerComponent::PlaceContainer(ContainerBlocker& container, int x, int y) {
    // The sign of the size gives the direction from the anchor: a width of -2 at x = 3 covers
    // columns 3 and 2.
    const int stepX = container.width < 0 ? -1 : 1;
    const int stepY = container.height < 0 ? -1 : 1;
    // A size of 0 still covers its own cell.
    const int wantedColumns = std::max(1, std::abs(container.width));
    const int wantedRows = std::max(1, std::abs(container.height));
    // A width of 3 at x = 7 on a grid 9 wide finds room for columns 7 and 8, so 2 columns are
    // covered and column 9 is skipped.
    const int columns = CellsInside(x, stepX, wantedColumns, _tileMatrix->Width());
    const int rows = CellsInside(y, stepY, wantedRows, _tileMatrix->Height());
    if (columns != std::abs(container.width) || rows != std::abs(container.height)) {
        // Level data may ask for more than the grid holds: the level still loads, and the
        // warning names every cell left out so the level can be mended.
        std::string skipped;
        for (int i = 0; i < wantedColumns; ++i)
            for (int j = 0; j < wantedRows; ++j)
                if (i >= columns || j >= rows)
                    skipped += engine::Format("{0}({1}, {2})", skipped.empty() ? "" : " ",
                                              x + stepX * i, y + stepY * j);
        engine::Debug::LogWarning(engine::Format(
            "{0} at ({1}, {2}) of size {3} x {4} reaches outside the grid; it covers {5} x {6} "
            "cells and skips {7}",
            container.itemType, x, y, container.width, container.height, stepX * columns,
            stepY * rows, skipped));
        // The size is cut to what is covered and keeps its sign: a width of -3 with room for two
        // columns becomes -2. Later readers of the container thus see the cells it really holds.
        container.width = stepX * columns;
        container.height = stepY * rows;
    }
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            const int cellX = x + stepX * i;
            const int cellY = y + stepY * j;
            container.PlaceItem(cellX, cellY);
            if (cellX == x && cellY == y)
                continue;  // the anchor's tile takes it as it enters the board
            // The other cells are attached at once, because the entered event leads only to the
            // tile at the item's own indices.
            if (Tile* tile = _tileMatrix->TryGet(cellX, cellY))
                tile->AttachItemToTile(container);
        }
    }
}

// Puts an existing item straight onto a tile, without the entering state. What held its layer is
// destroyed, not broken as in CreateAndPlaceItem. With no grid or no tile at the cell, the item
// stays as it was.
void ItemHandlerComponent::PlaceItemToTile(Item& item, int x, int y) {
    if (!_tileMatrix)
        return;
    Tile* tile = _tileMatrix->TryGet(x, y);
    if (!tile)
        return;
    // The comparison lets an item be placed again on its own tile without destroying itself.
    if (Item* existing = tile->GetItemAtOrder(item.itemOrder); existing && existing != &item)
        existing->ChangeState<StateItemDestroy>();
    item.PlaceItem(x, y);
    item.SetItemPosition(x, y);
    tile->AttachItemToTile(item);
}

// --- Events ----------------------------------------------------------------------------------

bool ItemHandlerComponent::IsCurrent() const {
    // Once another handler is registered for the scene, or this one is withdrawn, the handlers
    // that test this stay silent.
    return _scene && In(*_scene) == this;
}

bool ItemHandlerComponent::Answers(const Item* item) const {
    // The event hub is shared by all scenes, so an item of another scene has to be turned away
    // here, or its indices would be applied to the wrong grid.
    return item && IsCurrent() && &item->gameObject().scene() == _scene;
}

void ItemHandlerComponent::CreateItemEventHandler(const CreateItemEventArgs& args) {
    // The request names no scene: the active scene's board makes the item.
    if (!IsCurrent() || &engine::SceneManager::GetActiveScene() != _scene)
        return;
    // The result is dropped: a request outside the grid or for a kind without a template simply
    // makes nothing.
    CreateAndPlaceItem(args.ItemType, args.XIndex, args.YIndex,
                       {.maker = args.CreatedByUser ? ItemMaker::Player : ItemMaker::Game,
                        .parent = args.ParentTransform.Get(),
                        .variant = args.Offset});
}

// Completes a placement. The item's indices choose the tile, so they have to be set before the
// item enters the board.
void ItemHandlerComponent::ItemEnteredBoardEventHandler(const ItemEnteredBoardEventArgs& args) {
    Item* item = args.item.Get();
    if (!Answers(item))
        return;
    Tile* tile = _tileMatrix ? _tileMatrix->TryGet(item->xIndex, item->yIndex) : nullptr;
    if (!tile)
        return;
    // What held the item's layer breaks, also under a higher item (a hat spread over the
    // target piece during a flight): a mid item left there would stay in front of the landed
    // one, queued for good.
    if (Item* held = tile->GetItemAtOrder(item->itemOrder); held && held != item) {
        held->Break();
        // A fore or back layer holds one item: one that does not break at once (grass under a
        // piece, placed again) would be pushed off the tile and left in the scene for good.
        if (item->itemOrder != Constants::ItemOrder::Mid &&
            !held->CurrentStateIs<StateItemBreak>() && !held->CurrentStateIs<StateItemDestroy>())
            held->ChangeState<StateItemDestroy>();
    }
    tile->AttachItemToTile(*item);
}

void ItemHandlerComponent::ItemRemovedFromBoardEventHandler(
    const ItemRemovedFromBoardEventArgs& args) {
    Item* item = args.item.Get();
    if (!Answers(item))
        return;
    // An item whose indices lie outside the grid was never on it.
    if (Tile* tile = _tileMatrix ? _tileMatrix->TryGet(item->xIndex, item->yIndex) : nullptr)
        tile->RemoveItem(item);
}

void ItemHandlerComponent::ItemCreatedEventHandler(const ItemCreatedEventArgs& args) {
    Item* item = args.item.Get();
    if (!Answers(item))
        return;
    // Dead references are dropped at each creation, which keeps the list from growing with items
    // that are long gone.
    std::erase_if(_trackedItems, [](const engine::Ref<Item>& tracked) { return !tracked; });
    // An item can be announced more than once, since each reset on reuse from the pool announces
    // it again; it is still listed once.
    if (std::find(_trackedItems.begin(), _trackedItems.end(), item) == _trackedItems.end())
        _trackedItems.emplace_back(item);
}

void ItemHandlerComponent::ItemDestroyedEventHandler(const ItemDestroyedEventArgs& args) {
    const Item* item = args.item.Get();
    // No scene test is needed: an item that is not in the list matches nothing. With a null item,
    // only dead references go.
    std::erase_if(_trackedItems, [item](const engine::Ref<Item>& tracked) {
        return !tracked || tracked.Get() == item;
    });
}

// Tracking begins at creation, so an item that is not yet on a tile counts as well. References
// that died since the last event are passed over.
bool ItemHandlerComponent::HasWorkInProgress() const {
    return std::any_of(
        _trackedItems.begin(), _trackedItems.end(),
        [](const engine::Ref<Item>& item) { return item && item->HasWorkInProgress(); });
}

}  // namespace glimvale
