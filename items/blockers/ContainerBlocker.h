#pragma once

#include <utility>
#include <vector>

#include "core/constants/Constants.h"
#include "items/blockers/Blocker.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace glimvale {

class NestedItem;
class ShrinkAction;

// A blocker that may cover several tiles and holds nested items. Each hit takes out one
// nested item, the last made first; only an empty container loses health of its own. The
// board knows it by the tiles it covers, and a tool hits it once per covered tile.
class ContainerBlocker : public Blocker {
public:
    // --- Template values -------------------------------------------------------------------
    // One nested item every container of the template holds, taken out first; None for none.
    Constants::ItemType defaultItem = Constants::ItemType::None;
    // Rows and columns of the nested-item grid, and its spacing.
    int maxItemsVertical = 1;
    int maxItemsHorizontal = 1;
    float horizontalOffset = 0.0f;
    float verticalOffset = 0.0f;
    // Where the first nested item sits, from the container.
    engine::Vector3 firstPos;

    // The size in tiles; a negative value extends towards lower column or row indices.
    int width = 1;
    int height = 1;

    // The nested items still inside, in the order hits take them out.
    std::vector<engine::Ref<NestedItem>> ItemList;

    void Awake() override;
    // A new use holds nothing, covers nothing yet and remembers no tool hits.
    void ResetToDefaultState() override;

    // Replaces the item's reading of attributes: the nested items (row by row, as many as the
    // nested grid holds; kinds without a nested-item template are dropped), the health and
    // the size; then the template's default item.
    void ConfigureAttributes(const std::vector<ItemAttribute>* attributes) override;

    // Called once for every covered tile, the anchor first: the first call sets the grid
    // indices, every call records the tile. Once all are placed the container stands at its
    // anchor (a shrinking container) or at the centre of the tiles it covers.
    void PlaceItem(int x, int y) override;
    using Item::PlaceItem;

    // Being part of a link does nothing to a container.
    void LinkEffect() override;
    // The first nested item the hit harms comes out; an empty container takes the hit itself.
    void LinkNeighbourEffect(const std::vector<Constants::ItemColor>& linkColors) override;
    void ToolEffect(Tool* tool, std::vector<Item*>* nextItems = nullptr) override;
    // The nested items are tapped with it.
    void Tap() override;
    // Plays on the container and on every nested item, always at time scale 1.
    float PlayAnimation(AnimationType type, int index = -1,
                        AnimationPlay play = AnimationPlay::Once,
                        float timescale = 1.0f) override;

    // What it takes to break it and everything it holds.
    int GetTotalHealth() const;

    // A shrinking container sizes itself by its total health and draws itself over the tiles
    // it covers; any other keeps the size it was given.
    void SetWidth();

    // The covered tiles (column, row) in placement order.
    const std::vector<engine::Vector2Int>& GetIndices() const { return _indices; }
    // A shrinking container gives a covered tile back.
    void RemoveCoveredTile(engine::Vector2Int tile);

    // The identity a tool hits containers with: its spinner's when a spinner made it, so the
    // pieces of one spinner count as one tool; -1 for none.
    static int ContainerToolIdentity(const Tool* tool);
    // A container takes one hit per tool identity per covered tile, however many contacts
    // the tool's area makes there.
    bool DidContainerTakeDamageFromToolOnTile(engine::Vector2Int tile, const Tool* tool) const;
    void ContainerTookDamageFromTile(engine::Vector2Int tile, const Tool* tool);
    // Whether a hit of `tool` on a shrinking container counts for every tile it covers: the
    // tools whose area may sweep along it (a rocket flying its way, a blast, a mini magic ball)
    // shrink it once, however many of its tiles they reach.
    bool ToolHitCoversAllTiles(const Tool& tool) const;

protected:
    // A subclass that draws itself by its size lays out its look here.
    virtual void SizeConfigured() {}

private:
    // Makes a nested item of `kind` at cell (column, row) of the nested grid, put at
    // `localPosition`; none for a kind without a nested-item template.
    NestedItem* CreateNestedItem(Constants::ItemType kind, int column, int row,
                                 const engine::Vector3& localPosition);
    // Takes out the first nested item whose health `hit` changes; false when none changed.
    template <class Hit>
    bool TakeOutFirstHarmedNestedItem(Hit&& hit);

    std::vector<engine::Vector2Int> _indices;
    // (tile, damaging tool identity) of the hits taken.
    std::vector<std::pair<engine::Vector2Int, int>> _toolHitsOnTiles;
    engine::Ref<ShrinkAction> _shrinkAction;
};

}  // namespace glimvale
