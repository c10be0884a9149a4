#include "items/blockers/ContainerBlocker.h"

#include <algorithm>
#include <cstdlib>

#include "items/effects/ItemActions.h"
#include "items/states/ItemState.h"

namespace glimvale {

void ContainerBlocker::Awake() {
    Blocker::Awake();
    _shrinkAction = GetComponent<ShrinkAction>();
}

void ContainerBlocker::ResetToDefaultState() {
    Blocker::ResetToDefaultState();
    _toolHitsOnTiles.clear();
}

bool ContainerBlocker::DidContainerTakeDamageFromToolOnTile(engine::Vector2Int tile,
                                                            const Tool* tool) const {
    const std::pair<engine::Vector2Int, int> hit(tile, ItemState::GetDamagingToolId(tool));
    return std::find(_toolHitsOnTiles.begin(), _toolHitsOnTiles.end(), hit) !=
           _toolHitsOnTiles.end();
}

void ContainerBlocker::ContainerTookDamageFromTile(engine::Vector2Int tile, const Tool* tool) {
    if (!DidContainerTakeDamageFromToolOnTile(tile, tool))
        _toolHitsOnTiles.emplace_back(tile, ItemState::GetDamagingToolId(tool));
}

void ContainerBlocker::PlaceItem(int x, int y) {
    if (_indices.empty())
        Item::PlaceItem(x, y);
    _indices.emplace_back(x, y);
    if (static_cast<int>(_indices.size()) != std::abs(width * height))
        return;
    if (_shrinkAction) {
        SnapPositionToGrid();
        return;
    }
    engine::Vector3 centre;
    for (const engine::Vector2Int& index : _indices)
        centre += engine::Vector3(static_cast<float>(index.x), static_cast<float>(index.y), 0.0f);
    SetItemPosition(centre / static_cast<float>(_indices.size()));
}

}  // namespace glimvale
