#include "items/states/BasicItemStates.h"

#include "items/Item.h"
#include "items/effects/ItemEffects.h"
#include "items/states/ItemFlightStates.h"
#include "items/states/ItemStateController.h"

namespace glimvale {

StateItemCreate::StateItemCreate(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {}) {
    Allow<StateItemFlyingToBoard, StateItemEnterBoard, StateItemFlyingToTaskPanel>();
}

StateItemEnterBoard::StateItemEnterBoard(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {}) {
    Allow<StateItemFalling, StateItemStill>();
}

StateItemStill::StateItemStill(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.canTakeDamage = true}) {
    Allow<StateItemFalling, StateItemFallInterrupted, StateItemBreak, StateItemDestroy,
          StateItemFlyingToTaskPanel>();
}

void StateItemStill::BelowLinkEffect(glimvale::BelowLinkEffect* effect) {
    if (effect)
        effect->Affect(OwnerItem());
}

void StateItemStill::LinkEffect(glimvale::LinkEffect* effect) {
    if (effect)
        effect->Affect(OwnerItem());
}

void StateItemStill::LinkNeighborEffect(LinkNeighbourEffect* effect,
                                        const std::vector<Constants::ItemColor>& linkColors) {
    if (effect)
        effect->Affect(OwnerItem(), linkColors);
}

void StateItemStill::ToolEffect(glimvale::ToolEffect* effect, Tool* tool,
                                std::vector<Item*>& nextItems) {
    ToolEffectImpl(effect, tool, nextItems);
}

StateItemFalling::StateItemFalling(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.canTakeDamage = true, .busy = true, .moving = true}) {
    Allow<StateItemBreak, StateItemDestroy, StateItemFallInterrupted, StateItemStill>();
}

void StateItemFalling::ToolEffect(glimvale::ToolEffect* effect, Tool* tool,
                                  std::vector<Item*>& nextItems) {
    ToolEffectImpl(effect, tool, nextItems);
}

StateItemFallInterrupted::StateItemFallInterrupted(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.canTakeDamage = true, .busy = true}) {
    Allow<StateItemStill, StateItemDestroy>();
}

void StateItemFallInterrupted::ToolEffect(glimvale::ToolEffect* effect, Tool*,
                                          std::vector<Item*>&) {
    if (effect)
        effect->Affect(OwnerItem());
}

StateItemBreak::StateItemBreak(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.busy = true}) {
    Allow<StateItemDestroy>();
}

void StateItemBreak::ToolEffect(glimvale::ToolEffect*, Tool* tool, std::vector<Item*>& nextItems) {
    if (nextItems.empty() || GetDamagingToolId(tool) == OwnerItem().GetLastDamagingToolID())
        return;
    Item* next = nextItems.front();
    nextItems.erase(nextItems.begin());
    if (next)
        next->ToolEffect(tool, &nextItems);
}

StateItemDestroy::StateItemDestroy(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {}) {}

StateItemContained::StateItemContained(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.canTakeDamage = true}) {
    Allow<StateItemBreak>();
    JoinAllowedNextStatesOf<StateItemContained, StateItemCreate>();
}

void StateItemContained::LinkNeighborEffect(LinkNeighbourEffect* effect,
                                            const std::vector<Constants::ItemColor>& linkColors) {
    if (effect)
        effect->Affect(OwnerItem(), linkColors);
}

void StateItemContained::ToolEffect(glimvale::ToolEffect* effect, Tool*, std::vector<Item*>&) {
    if (effect)
        effect->Affect(OwnerItem());
}

}  // namespace glimvale
