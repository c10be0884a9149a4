#pragma once

#include <utility>
#include <vector>

#include "items/blockers/Blocker.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace glimvale {

class ShrinkAction;

// A blocker that may cover several tiles and holds nested items. The board knows it by the
// tiles it covers; its nested items, hits and per-tile tool bookkeeping come with the
// container behaviour.
class ContainerBlocker : public Blocker {
public:
    // The size in tiles; a negative value extends towards lower column or row indices.
    int width = 1;
    int height = 1;

    void Awake() override;
    // A new use remembers no tool hits.
    void ResetToDefaultState() override;

    // Called once for every covered tile, the anchor first: the first call sets the grid
    // indices, every call records the tile. Once all are placed the container stands at its
    // anchor (a shrinking container) or at the centre of the tiles it covers.
    void PlaceItem(int x, int y) override;
    using Item::PlaceItem;

    // What it takes to break it and everything it holds: its own health plus that of its
    // nested items (none are held until the container behaviour gives it any).
    int GetTotalHealth() const { return health; }

    // The covered tiles (column, row) in placement order.
    const std::vector<engine::Vector2Int>& GetIndices() const { return _indices; }

    // A container takes one hit per tool identity per covered tile, however many contacts
    // the tool's area makes there.
    bool DidContainerTakeDamageFromToolOnTile(engine::Vector2Int tile, const Tool* tool) const;
    void ContainerTookDamageFromTile(engine::Vector2Int tile, const Tool* tool);

private:
    std::vector<engine::Vector2Int> _indices;
    // (tile, damaging tool identity) of the hits taken.
    std::vector<std::pair<engine::Vector2Int, int>> _toolHitsOnTiles;
    engine::Ref<ShrinkAction> _shrinkAction;
};

}  // namespace glimvale
