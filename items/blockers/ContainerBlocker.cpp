/*
 * Runs a blocker that holds nested items and is worn down through them. ConfigureAttributes fills
 * ItemList from the level's records, and PlaceItem then gathers the covered tiles, one call each,
 * until the size is complete. Link and tool hits go to the front of the list first and reach the
 * container's own health only while the list is empty. Tool hits are also remembered by identity,
 * for the whole container and per tile, so that one tool touching several tiles can be recognised.
 */
#include "items/blockers/ContainerBlocker.h"

#include <algorithm>
#include <cstdlib>
#include <variant>

#include "board/ItemHandlerComponent.h"
#include "core/events/EventManager.h"
#include "items/NestedItem.h"
#include "items/effects/ItemActions.h"
#include "items/effects/ItemEffects.h"
#include "items/states/BasicItemStates.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "tools/Tool.h"
#include "tools/Spinner.h"
#include "tools/ToolKinds.h"

namespace glimvale {

// The shrink action is optional. Whether one is found decides how the container is positioned and
// whether tool hits are recorded per tile.
void ContainerBlocker::Awake() {
    Blocker::Awake();
    _shrinkAction = GetComponent<ShrinkAction>();
}

// The covered tiles must be emptied here, since PlaceItem takes an empty list as the sign of a
// first placement; remembered tool hits would otherwise carry over to the next use.
void ContainerBlocker::ResetToDefaultState() {
    Blocker::ResetToDefaultState();
    ItemList.clear();
    _indices.clear();
    _toolHitsOnTiles.clear();
    if (ShrinkAction* shrink = _shrinkAction.Get())
        shrink->ResetToTemplateLook();
}

// --- Attributes and nested items ---------------------------------------------------------------

NestedItem* ContainerBlocker::CreateNestedItem(Constants::ItemType kind, int column, int row,
                                               const engine::Vector3& localPosition) {
    // Only a kind whose template is a nested item is made: anything else would be made only
    // to be thrown away.
    const IPrefabLibrary* library = PrefabLibrary();
    const engine::GameObject* prefab = library ? library->GetPrefabFromItemType(kind, column) : nullptr;
    if (!prefab || !prefab->GetComponent<NestedItem>())
        return nullptr;
    // Created under this transform, so the local position set below is measured from the container
    // and the item moves with it.
    auto* nested =
        engine::ComponentAs<NestedItem>(ItemHandlerComponent::RequireOf(*this).CreateItem(
            kind, ItemActivation::Active, {.parent = &transform(), .variant = column}));
    if (!nested)
        return nullptr;
    nested->transform().SetLocalPosition(localPosition);
    nested->ConfigureNestedItem(column, row, maxItemsVertical);
    nested->ChangeState<StateItemContained>();
    // Appended in the order of creation; ConfigureAttributes turns the whole list round once all
    // are in.
    ItemList.emplace_back(nested);
    return nested;
}

void ContainerBlocker::ConfigureAttributes(const std::vector<ItemAttribute>* attributes) {
    if (attributes) {
        for (const ItemAttribute& attribute : *attributes) {
            if (const auto* nested = std::get_if<NestedItemAttribute>(&attribute)) {
                const auto& records = nested->nestedItemList;
                for (int row = 0; row < maxItemsVertical; ++row) {
                    for (int column = 0; column < maxItemsHorizontal; ++column) {
                        // Records are stored row by row: with three columns, row 1 and column 2
                        // read record 5. A record that yields no nested item leaves its place
                        // empty without shifting the others.
                        const auto k = static_cast<size_t>(row * maxItemsHorizontal + column);
                        // Leaves only the inner loop, but each later row starts at a higher index
                        // and stops at once too.
                        if (k >= records.size())
                            break;
                        CreateNestedItem(records[k].itemType, column, row,
                                         firstPos + engine::Vector3(horizontalOffset * column,
                                                                    verticalOffset * row, 0.0f));
                    }
                }
            } else if (const auto* healthAttribute = std::get_if<HealthAttribute>(&attribute)) {
                health = healthAttribute->health;
            } else if (const auto* size = std::get_if<SizeAttribute>(&attribute)) {
                width = size->width;
                height = size->height;
                SizeConfigured();
            }
        }
    }
    // Runs after all attributes, so their order does not matter, and also when there are none.
    SetWidth();

    if (defaultItem != Constants::ItemType::None &&
        !CreateNestedItem(defaultItem, maxItemsHorizontal, maxItemsVertical, engine::Vector3()))
        return;
    // Hits take out the last made first: the default item, when there is one.
    std::reverse(ItemList.begin(), ItemList.end());

    if (auto* group = SkeletonAnimationGroup())
        group->CheckStart();
    // Needs the final health, so it comes after the health attribute has been read.
    if (auto* skeleton = SkeletonAnimationController())
        skeleton->SetInitialAnimationState(health);
}

// The container's own health plus that of the nested items still alive: health 2 with three items
// of 1 gives 5. Handles whose item is gone add nothing.
int ContainerBlocker::GetTotalHealth() const {
    int total = health;
    for (const engine::Ref<NestedItem>& nested : ItemList)
        if (const NestedItem* item = nested.Get())
            total += item->health;
    return total;
}

void ContainerBlocker::SetWidth() {
    if (ShrinkAction* shrink = _shrinkAction.Get())
        shrink->SetItemProperties();
}

// Later tool hits are then no longer recorded for this tile.
void ContainerBlocker::RemoveCoveredTile(engine::Vector2Int tile) {
    std::erase(_indices, tile);
}

// --- Placement ---------------------------------------------------------------------------------

void ContainerBlocker::PlaceItem(int x, int y) {
    // Called once for each covered tile; only the first goes through the base placement.
    if (_indices.empty())
        Item::PlaceItem(x, y);
    _indices.emplace_back(x, y);
    // Nothing is positioned until every tile is in. The size may be negative, so -2 by 1 waits for
    // two tiles.
    if (static_cast<int>(_indices.size()) != std::abs(width * height))
        return;
    if (_shrinkAction) {
        SnapPositionToGrid();
        return;
    }
    // Without a shrink action the container sits at the mean of its tiles: (3, 4), (4, 4), (3, 5)
    // and (4, 5) give (3.5, 4.5).
    engine::Vector3 centre;
    for (const engine::Vector2Int& index : _indices)
        centre += engine::Vector3(static_cast<float>(index.x), static_cast<float>(index.y), 0.0f);
    SetItemPosition(centre / static_cast<float>(_indices.size()));
}

// --- Hits --------------------------------------------------------------------------------------

template <class Hit>
bool ContainerBlocker::TakeOutFirstHarmedNestedItem(Hit&& hit) {
    // Offers the hit from the front until an item's health changes, so items that ignore it are
    // passed over. The callback returns false to end the walk early.
    for (auto it = ItemList.begin(); it != ItemList.end(); ++it) {
        NestedItem* nested = it->Get();
        if (!nested)
            continue;
        const int before = nested->health;
        if (!hit(*nested))
            return false;
        if (nested->health != before) {
            // Any change of health takes the item off the list, even if some is left. Erasing
            // invalidates the iterator, so the walk ends here, with at most one item per hit.
            ItemList.erase(it);
            // Named on Item to play on the container alone; this class's own version would play on
            // the remaining nested items too.
            Item::PlayAnimation(AnimationType::Damage);
            return true;
        }
    }
    return false;
}

void ContainerBlocker::LinkEffect() {}

void ContainerBlocker::LinkNeighbourEffect(const std::vector<Constants::ItemColor>& linkColors) {
    TakeOutFirstHarmedNestedItem([&](NestedItem& nested) {
        nested.LinkNeighbourEffect(linkColors);
        return true;
    });
    // Tested after the walk, so a hit that takes out the last item carries on to the container in
    // the same call.
    if (!ItemList.empty())
        return;
    if (health <= 0) {
        Break();
        return;
    }
    if (auto* effect = LinkNeighbourEffectComponent())
        effect->Affect(*this, linkColors);
}

void ContainerBlocker::ToolEffect(Tool* tool, std::vector<Item*>* /*nextItems*/) {
    const int id = ContainerToolIdentity(tool);
    // A mini magic ball hits again and again, whatever the identity.
    const bool miniMagicBall = engine::ComponentAs<MagicBallJr>(tool) != nullptr;
    // Reads the last tool's identity at each call, so the answer changes during a single hit. With
    // singleToolDamage, the first nested item reached stores the identity, and the next one is
    // refused.
    const auto hitAgainRefused = [&] {
        return singleToolDamage && GetLastDamagingToolID() == id && !miniMagicBall;
    };
    TakeOutFirstHarmedNestedItem([&](NestedItem& nested) {
        if (hitAgainRefused())
            return false;
        nested.ToolEffect(tool);
        SetLastDamagingToolID(id);
        return true;
    });
    if (!ItemList.empty())
        return;
    // Comes before the refusal below: a container without health breaks with its last nested item,
    // even though that tool is already recorded. With health left, the same tool is refused and
    // the container is spared.
    if (health <= 0) {
        EventManager::ItemTookDamage(this);
        Break();
        return;
    }
    if (hitAgainRefused())
        return;
    if (auto* effect = ToolEffectComponent())
        effect->Affect(*this);
    SetLastDamagingToolID(id);
    // A tool that covers the whole container is noted on every tile, so that its arrival on
    // another tile can be told from a new hit.
    if (_shrinkAction && tool && ToolHitCoversAllTiles(*tool))
        for (const engine::Vector2Int& tile : _indices)
            ContainerTookDamageFromTile(tile, tool);
}

// --- Presentation ------------------------------------------------------------------------------

void ContainerBlocker::Tap() {
    for (const engine::Ref<NestedItem>& nested : ItemList)
        if (NestedItem* item = nested.Get())
            item->Tap();
    Item::Tap();
}

float ContainerBlocker::PlayAnimation(AnimationType type, int index, AnimationPlay play,
                                      float /*timescale*/) {
    // The caller's timescale is not used: the container and its nested items play at 1.
    Item::PlayAnimation(type, index, play, 1.0f);
    const int count = static_cast<int>(ItemList.size());
    // The list runs backwards from creation, so the row is counted from its end. With six items,
    // three to a row, position 0 gives 5 / 3 + 1 = 2 and position 5 gives 1. Removing items from
    // the front leaves the rows of the others unchanged.
    for (int position = 0; position < count; ++position) {
        NestedItem* nested = ItemList[static_cast<size_t>(position)].Get();
        if (!nested)
            continue;
        // Nested items that touch row by row play the variant of their row.
        const int nestedIndex = nested->variousTouchAnim
                                    ? (count - 1 - position) / std::max(1, maxItemsHorizontal) + 1
                                    : index;
        nested->PlayAnimation(type, nestedIndex, play, 1.0f);
    }
    return AnimationNotPlayed;
}

// --- Tool bookkeeping --------------------------------------------------------------------------

int ContainerBlocker::ContainerToolIdentity(const Tool* tool) {
    if (!tool)
        return NoDamagingToolID;
    // Tools made by one spinner share its identity and so count as a single tool; 0 means no
    // spinner made it.
    return tool->creatorSpinnerId != 0 ? tool->creatorSpinnerId : tool->GetToolID();
}

bool ContainerBlocker::ToolHitCoversAllTiles(const Tool& tool) const {
    const ShrinkAction* shrink = _shrinkAction.Get();
    if (!shrink)
        return false;
    // A rocket covers the container when it flies along the shrink direction, horizontal with X
    // and otherwise Y, or when a bomb made it.
    if (const auto* rocket = engine::ComponentAs<RocketTool>(&tool)) {
        const bool alongIt = engine::ComponentAs<RocketHorizontal>(rocket) ? shrink->directionX != 0
                                                                           : shrink->directionY != 0;
        return alongIt || rocket->createdByBomb;
    }
    if (const auto* spinner = engine::ComponentAs<Spinner>(&tool))
        return spinner->createdBySuperSpinner || spinner->createdBySuperLink;
    return engine::ComponentAs<Bomb>(&tool) || engine::ComponentAs<MagicBallJr>(&tool);
}

bool ContainerBlocker::DidContainerTakeDamageFromToolOnTile(engine::Vector2Int tile,
                                                            const Tool* tool) const {
    if (!tool)
        return false;
    // Tile and identity must both match, so two tools from the same spinner on one tile count as
    // the same hit.
    const std::pair<engine::Vector2Int, int> hit(tile, ContainerToolIdentity(tool));
    return std::find(_toolHitsOnTiles.begin(), _toolHitsOnTiles.end(), hit) !=
           _toolHitsOnTiles.end();
}

// Keeps each pair of tile and identity once; a null tool leaves no record.
void ContainerBlocker::ContainerTookDamageFromTile(engine::Vector2Int tile, const Tool* tool) {
    if (tool && !DidContainerTakeDamageFromToolOnTile(tile, tool))
        _toolHitsOnTiles.emplace_back(tile, ContainerToolIdentity(tool));
}

}  // namespace glimvale
