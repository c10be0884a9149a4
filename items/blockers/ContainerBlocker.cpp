#include "items/blockers/ContainerBlocker.h"

#include <cstdlib>

#include "items/effects/ItemActions.h"

namespace glimvale {

void ContainerBlocker::Awake() {
    Blocker::Awake();
    _shrinkAction = GetComponent<ShrinkAction>();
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
