#pragma once

#include <vector>

#include "core/constants/Constants.h"
#include "core/level/LevelFormat.h"
#include "core/state/WorkMonitor.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "presentation/ItemServices.h"

namespace glimvale {

class Board;
class ContainerBlocker;
class Item;
class TileMatrix;
struct CreateItemEventArgs;
struct ItemCreatedEventArgs;
struct ItemDestroyedEventArgs;
struct ItemEnteredBoardEventArgs;
struct ItemRemovedFromBoardEventArgs;

// Whether a new item's object starts switched on.
enum class ItemActivation : bool { Inactive, Active };
// Who made an item: the play records count only the player's tools.
enum class ItemMaker : bool { Game, Player };

// How an item is made: who made it, its parent (none: its kind's) and which of its kind's
// templates; a pooled kind comes from its pool, which ignores the parent and the variant.
struct ItemMaking {
    ItemMaker maker = ItemMaker::Game;
    engine::Transform* parent = nullptr;
    int variant = 0;
};

// The one place where board items are made and put onto tiles. It makes an item of a kind
// from its pool when the kind is pooled and from its template otherwise, places a new item
// on its cell (every covered cell for a container), attaches items to their tile as they
// enter the board and takes them off as they leave it, and keeps the living items so their
// work counts as board work.
//
// A scene component on the board's object, one per scene: containers, actions, tools and the
// level manager find it through their own scene (`Of`), so two scenes' boards never make
// items on each other's grid. The handler awoken last in a scene is that scene's; while an
// older board lives on beside it (a level made anew before the old one is gone), only the
// newer handler answers the hub's item events, and only for items of its own scene, so an
// item is made, attached and taken off once, on its own grid. Main thread only.
class ItemHandlerComponent final
    : public di::Injectable<ItemHandlerComponent, WorkMonitorableBehaviour>,
      public IItemParents {
public:
    // Template values: the scene parents of pieces, tools and blockers.
    engine::Ref<engine::Transform> pieceParent;
    engine::Ref<engine::Transform> toolParent;
    engine::Ref<engine::Transform> blockerParent;

    ItemHandlerComponent() = default;
    ItemHandlerComponent(const ItemHandlerComponent&) = default;
    ~ItemHandlerComponent() override;

    // The handler of the scene, or of the asker's scene; nullptr when it has none.
    static ItemHandlerComponent* In(const engine::Scene& scene);
    static ItemHandlerComponent* Of(const engine::Component& asker);
    // The asker's, which its scene must have: items are made only on a board.
    static ItemHandlerComponent& RequireOf(const engine::Component& asker);

    // What items are made with.
    void InstallDependencies(di::Container& container, const IPrefabLibrary* prefabLibrary);
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // The handler becomes its scene's (the pools put their items under its parents too) and
    // follows the item events.
    void Awake() override;
    void OnDestroy() override;

    // The board's grid, for the board's current level.
    void Configure(Board& board);
    // The grid alone; the board passes its own through the overload above.
    void Configure(TileMatrix& tileMatrix);

    // A new item on (x, y), entering the board; none outside the grid or for a kind without
    // a template. The attributes (none for none) are applied before placing, so a container
    // knows its size; an item that held the cell's layer breaks. A container covers every
    // cell of its size that lies on the grid: a size from level data that reaches outside is
    // cut to the grid.
    Item* CreateAndPlaceItem(Constants::ItemType itemType, int x, int y,
                             const ItemMaking& making = {},
                             const std::vector<ItemAttribute>* itemAttributes = nullptr);
    // A new item of the kind, its object active or inactive as asked; none for a kind without
    // a template. A Rocket becomes a horizontal or a vertical one, even odds.
    Item* CreateItem(Constants::ItemType itemType,
                     ItemActivation activation = ItemActivation::Active,
                     const ItemMaking& making = {});
    // Puts a flown item down on (x, y): the item holding that layer there is destroyed at
    // once. Nothing happens outside the grid.
    void PlaceItemToTile(Item& item, int x, int y);
    // Whether items of the kind can be made: the template library has its template (both
    // rockets for a Rocket). False while no template library is installed.
    bool HasTemplate(Constants::ItemType itemType) const;
    // Pieces below kind 1000, tools below 2000, blockers from 2000; none while unset.
    engine::Transform* GetItemParent(Constants::ItemType itemType) const override;

    // Whether any living item is busy; the handler's own routines do not count.
    bool HasWorkInProgress() const override;
    int TrackedItemCount() const { return static_cast<int>(_trackedItems.size()); }

private:
    Item& GetOrInstantiate(Constants::ItemType itemType, ItemActivation activation,
                           const ItemMaking& making);
    void PlaceContainer(ContainerBlocker& container, int x, int y);

    void CreateItemEventHandler(const CreateItemEventArgs& args);
    void ItemEnteredBoardEventHandler(const ItemEnteredBoardEventArgs& args);
    // The handler awoken last in its scene, which answers the hub's item events.
    bool IsCurrent() const;
    // The item is of this handler's scene, and the handler is its scene's.
    bool Answers(const Item* item) const;
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void ItemRemovedFromBoardEventHandler(const ItemRemovedFromBoardEventArgs& args);
    void ItemCreatedEventHandler(const ItemCreatedEventArgs& args);
    void ItemDestroyedEventHandler(const ItemDestroyedEventArgs& args);

    TileMatrix* _tileMatrix = nullptr;
    di::Container* _container = nullptr;
    const IPrefabLibrary* _prefabLibrary = nullptr;
    engine::Scene* _scene = nullptr;  // where it is provided, from its wake

    // Every item created and not yet destroyed.
    std::vector<engine::Ref<Item>> _trackedItems;
};

}  // namespace glimvale
