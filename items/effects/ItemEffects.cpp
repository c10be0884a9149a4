#include "items/effects/ItemEffects.h"

#include "items/Item.h"

namespace glimvale {

void LinkEffect::Affect(Item&) {}

void LinkNeighbourEffect::Affect(Item&, const std::vector<Constants::ItemColor>&) {}

void ToolEffect::Affect(Item&) {}

void DefaultToolEffect::Affect(Item& item) {
    item.TakeDamage();
}

void BelowLinkEffect::Affect(Item& item) {
    item.TakeDamage();
}

}  // namespace glimvale
