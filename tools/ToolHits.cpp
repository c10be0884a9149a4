/*
 * Turns one tool hit into ToolEffect calls on the items stacked at a board position. HitTile
 * starts from a tile, while DamageItem starts from an item and finds the tile by a physics query.
 * Both can end in DamageLayers, which picks the layers that receive the hit, and container hits go
 * through a helper that asks the container's own record first.
 */
#include "tools/ToolHits.h"

#include <vector>

#include "board/Tile.h"
#include "core/constants/Constants.h"
#include "items/Item.h"
#include "items/Piece.h"
#include "items/blockers/ContainerBlocker.h"
#include "platform/engine/Component.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics2D.h"
#include "tools/Tool.h"

namespace glimvale::ToolHits {

namespace {

using Constants::ItemOrder;

engine::Vector2Int CellOf(const Tile& tile) {
    return engine::Vector2Int(tile.xIndex, tile.yIndex);
}

// The container's hit for this tile, unless this tool's identity already hit it there.
void HitContainerOnce(ContainerBlocker& container, const Tile& tile, Tool* tool) {
    if (container.DidContainerTakeDamageFromToolOnTile(CellOf(tile), tool))
        return;
    container.ToolEffect(tool);
    container.ContainerTookDamageFromTile(CellOf(tile), tool);
}

Tile* TileAt(const engine::Vector3& position) {
    static const engine::LayerMask pathLayer =
        engine::LayerMask::Of(engine::LayerMask::NameToLayer(Constants::PathLayerName));
    // The zero direction turns the ray into a point test: only a path-layer collider under the
    // position itself is found.
    const engine::RaycastHit2D hit = engine::Physics2D::Raycast(
        engine::Vector2(position.x, position.y), engine::Vector2::zero(), 100.0f, pathLayer);
    return hit ? hit.collider->GetComponent<Tile>() : nullptr;
}

void DamageLayers(Tile& tile, Tool* tool) {
    Item* fore = tile.GetItemAtOrder(ItemOrder::Fore);
    Item* mid = tile.GetItemAtOrder(ItemOrder::Mid);
    Item* back = tile.GetItemAtOrder(ItemOrder::Back);
    if (fore) {
        // Only a fore item needs the list of what lies under it.
        std::vector<Item*> under;
        under.reserve(2);
        for (Item* item : {mid, back})
            if (item)
                under.push_back(item);
        // The list lives on this stack frame, so the pointer is good only during the call. With
        // nothing underneath it is empty, not null.
        fore->ToolEffect(tool, &under);
        return;
    }
    if (mid) {
        if (auto* container = engine::ComponentAs<ContainerBlocker>(mid)) {
            HitContainerOnce(*container, tile, tool);
            return;
        }
        mid->ToolEffect(tool);
        if (back && (engine::ComponentAs<Piece>(mid) || engine::ComponentAs<Tool>(mid)))
            back->ToolEffect(tool);
        return;
    }
    if (back && back->CanTakeDamage() &&
        !Constants::ItemsNotTakingDamageWhenOnTop.Contains(back->itemType))
        back->ToolEffect(tool);
}

}  // namespace

void HitTile(Tile& tile, Tool* tool) {
    Item* top = tile.GetTopDown();
    if (!top)
        return;
    // DamageLayers looks for a container in the mid layer only; this test also catches one that is
    // on top in another layer.
    if (auto* container = engine::ComponentAs<ContainerBlocker>(top)) {
        HitContainerOnce(*container, tile, tool);
        return;
    }
    DamageLayers(tile, tool);
}

void DamageItem(Item& item, Tool* tool, std::optional<engine::Vector3> position) {
    if (item.Moving()) {
        item.ToolEffect(tool);
        return;
    }
    // The layers hit are those of the tile found here, which need not hold `item` when a position
    // is given.
    Tile* tile = TileAt(position.value_or(item.transform().position()));
    if (!tile) {
        item.ToolEffect(tool);
        return;
    }
    DamageLayers(*tile, tool);
}

}  // namespace glimvale::ToolHits
