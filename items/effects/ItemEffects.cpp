/*
 * Turns a board event into at most one TakeDamage() call on the item it is given. The neighbour
 * default asks its colour rule first; the link, neighbour and tool bases leave the item untouched.
 */
#include "items/effects/ItemEffects.h"

#include <algorithm>

#include "items/Item.h"

namespace glimvale {

void LinkEffect::Affect(Item&) {}

void DefaultLinkEffect::Affect(Item& item) {
    item.TakeDamage();
}

void LinkNeighbourEffect::Affect(Item&, const std::vector<Constants::ItemColor>&) {}

// Tool opens the rule from the link's side alone: a Tool item beside a {Green} link is spared.
// With an empty link just a None item is hit.
bool DefaultLinkNeighbourEffect::HitsItemOfColor(
    Constants::ItemColor itemColor, const std::vector<Constants::ItemColor>& linkColors) {
    const auto linkHas = [&linkColors](Constants::ItemColor color) {
        return std::find(linkColors.begin(), linkColors.end(), color) != linkColors.end();
    };
    return linkHas(itemColor) || itemColor == Constants::ItemColor::None ||
           linkHas(Constants::ItemColor::None) || linkHas(Constants::ItemColor::Tool);
}

void DefaultLinkNeighbourEffect::Affect(Item& item,
                                        const std::vector<Constants::ItemColor>& linkColors) {
    if (HitsItemOfColor(item.color, linkColors))
        item.TakeDamage();
}

void ToolEffect::Affect(Item&) {}

void DefaultToolEffect::Affect(Item& item) {
    item.TakeDamage();
}

void BelowLinkEffect::Affect(Item& item) {
    item.TakeDamage();
}

void EncloseEffect::Affect(Item& item) {
    item.TakeDamage();
}

}  // namespace glimvale
