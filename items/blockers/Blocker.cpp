#include "items/blockers/Blocker.h"

#include "items/states/ItemFlightStates.h"

namespace glimvale {

ItemState* Blocker::GetNextStateAfterHealthBecomesZero() {
    auto* controller = StateController();
    if (controller && itemType == Constants::ItemType::GoldCoin)
        return &controller->GetState<StateItemFlyingToTaskPanel>();
    return Item::GetNextStateAfterHealthBecomesZero();
}

}  // namespace glimvale
