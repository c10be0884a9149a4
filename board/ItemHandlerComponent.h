#pragma once

#include <vector>

#include "core/constants/Constants.h"
#include "core/level/LevelFormat.h"
#include "core/state/WorkMonitor.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"

namespace glimvale {

class Board;
class ContainerBlocker;
class IPrefabLibrary;
class Item;
class TileMatrix;
struct CreateItemEventArgs;
struct ItemCreatedEventArgs;
struct ItemDestroyedEventArgs;
struct ItemEnteredBoardEventArgs;
struct ItemRemovedFromBoardEventArgs;

// The one place where board items are made and put onto tiles. It makes an item of a kind
// from its pool when the kind is pooled and from its template otherwise, places a new item
// on its cell (every covered cell for a container), attaches items to their tile as they
// enter the board and takes them off as they leave it, and keeps the living items so their
// work counts as board work.
//
// A scene component on the board's object. Creation and placement keep their state
// class-wide (grid, parents, container, template library), so that containers, actions,
// tools and the level manager can call them without holding the handler: one item handler,
// and one board, at a time. The handler awoken last is the current one; while an older board
// lives on beside it (a level made anew before the old one is gone), only the current handler
// answers the hub's item events, so an item is made, attached and taken off once, on the
// current grid. Main thread only.
class ItemHandlerComponent final
    : public di::Injectable<ItemHandlerComponent, WorkMonitorableBehaviour> {
public:
    // Template values: the scene parents of pieces, tools and blockers.
    engine::Ref<engine::Transform> pieceParent;
    engine::Ref<engine::Transform> toolParent;
    engine::Ref<engine::Transform> blockerParent;

    ItemHandlerComponent() = default;
    ItemHandlerComponent(const ItemHandlerComponent&) = default;
    ~ItemHandlerComponent() override;

    // Both become the class-wide container and template library.
    void InstallDependencies(di::Container& container, const IPrefabLibrary* prefabLibrary);
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // The parents become class-wide (the pools put their items under them too) and the item
    // events are followed. Destroying the handler forgets everything class-wide.
    void Awake() override;
    void OnDestroy() override;

    // The board's grid becomes the class-wide grid, for the board's current level.
    void Configure(Board& board);
    // The grid alone; the board passes its own through the overload above.
    void Configure(TileMatrix& tileMatrix);

    // A new item on (x, y), entering the board; none outside the grid or for a kind without
    // a template. The attributes (none for none) are applied before placing, so a container
    // knows its size; an item that held the cell's layer breaks. A container covers every
    // cell of its size that lies on the grid: a size from level data that reaches outside is
    // cut to the grid.
    static Item* CreateAndPlaceItem(Constants::ItemType itemType, int x, int y, bool createdByUser,
                                    engine::Transform* parentTransform, int offset,
                                    const std::vector<ItemAttribute>* itemAttributes);
    // A new item of the kind, its object active or inactive as asked; none for a kind without
    // a template. A Rocket becomes a horizontal or a vertical one, even odds. `offset` picks
    // among several templates of one kind; a pooled kind comes from its pool, which ignores
    // the parent and the offset.
    static Item* CreateItem(Constants::ItemType itemType, bool activate, bool createdByUser,
                            engine::Transform* parentTransform, int offset);
    // Puts a flown item down on (x, y): the item holding that layer there is destroyed at
    // once. Nothing happens outside the grid.
    static void PlaceItemToTile(Item& item, int x, int y);
    // Whether items of the kind can be made: the template library has its template (both
    // rockets for a Rocket). False while no template library is installed.
    static bool HasTemplate(Constants::ItemType itemType);
    // Pieces below kind 1000, tools below 2000, blockers from 2000; none while unset.
    static engine::Transform* GetItemParent(Constants::ItemType itemType);

    // Whether any living item is busy; the handler's own routines do not count.
    bool HasWorkInProgress() const override;
    int TrackedItemCount() const { return static_cast<int>(_trackedItems.size()); }

private:
    static Item& GetOrInstantiate(Constants::ItemType itemType, bool activate, int offset,
                                  engine::Transform* parentTransform, bool createdByUser);
    static void PlaceContainer(ContainerBlocker& container, int x, int y);

    void CreateItemEventHandler(const CreateItemEventArgs& args);
    void ItemEnteredBoardEventHandler(const ItemEnteredBoardEventArgs& args);
    // The handler awoken last, which answers the hub's item events.
    bool IsCurrent() const;
    void ItemRemovedFromBoardEventHandler(const ItemRemovedFromBoardEventArgs& args);
    void ItemCreatedEventHandler(const ItemCreatedEventArgs& args);
    void ItemDestroyedEventHandler(const ItemDestroyedEventArgs& args);

    // Class-wide: the current board's grid, the parents, and what makes items.
    static inline TileMatrix* _tileMatrix = nullptr;
    static inline engine::Ref<engine::Transform> _pieceParent;
    static inline engine::Ref<engine::Transform> _toolParent;
    static inline engine::Ref<engine::Transform> _blockerParent;
    static inline di::Container* _container = nullptr;
    static inline const IPrefabLibrary* _prefabLibrary = nullptr;
    // The handler whose destruction clears the class-wide state.
    static inline engine::Ref<ItemHandlerComponent> _current;

    // Every item created and not yet destroyed.
    std::vector<engine::Ref<Item>> _trackedItems;
};

}  // namespace glimvale
