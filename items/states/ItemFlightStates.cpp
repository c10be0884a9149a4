#include "items/states/ItemFlightStates.h"

#include "items/states/BasicItemStates.h"
#include "items/states/ItemStateController.h"

namespace glimvale {

StateItemFlying::StateItemFlying(Item& item, ItemStateController& controller, Flags flags)
    : ItemState(item, controller, flags) {}

StateItemFlyingToBoard::StateItemFlyingToBoard(Item& item, ItemStateController& controller)
    : StateItemFlying(item, controller, {.busy = true, .moving = true}) {
    Allow<StateItemEnterBoard>();
}

StateItemFlyingToTaskPanel::StateItemFlyingToTaskPanel(Item& item, ItemStateController& controller)
    : StateItemFlying(item, controller, {.busy = true}) {
    Allow<StateItemDestroy>();
    JoinAllowedNextStatesOf<StateItemFlyingToTaskPanel, StateItemCreate, StateItemStill>();
}

}  // namespace glimvale
