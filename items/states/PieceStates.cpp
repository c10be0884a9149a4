#include "items/states/PieceStates.h"

#include "items/Piece.h"
#include "items/effects/ItemEffects.h"
#include "items/states/BasicItemStates.h"
#include "items/states/ItemStateController.h"
#include "tools/Tool.h"

namespace glimvale {

StatePieceLinked::StatePieceLinked(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.canTakeDamage = true, .busy = true}) {
    Allow<StateItemFalling, StateItemFallInterrupted, StateItemStill, StatePieceCollapsingLink,
          StateItemDestroy, StatePieceFlyingToCurtain>();
    JoinAllowedNextStatesOf<StatePieceLinked, StateItemStill, StateItemFalling>();
}

void StatePieceLinked::LinkEffect(glimvale::LinkEffect* effect) {
    if (effect)
        effect->Affect(OwnerItem());
}

StatePieceBreak::StatePieceBreak(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.busy = true}) {
    Allow<StateItemDestroy>();
}

StatePieceCollapsingLink::StatePieceCollapsingLink(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.busy = true, .moving = true}) {
    Allow<StateItemDestroy, StatePieceFlyingToCurtain>();
}

StatePieceEnergized::StatePieceEnergized(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.busy = true}) {
    Allow<StatePieceFlyingToCurtain>();
    JoinAllowedNextStatesOf<StatePieceEnergized, StateItemFallInterrupted>();
}

void StatePieceEnergized::ToolEffect(glimvale::ToolEffect*, Tool* tool, std::vector<Item*>&) {
    const auto* piece = dynamic_cast<const Piece*>(&OwnerItem());
    if (piece && tool && tool->GetToolID() == piece->energizingSpinnerId)
        TakeDamageImpl();
}

StatePieceFlyingToCurtain::StatePieceFlyingToCurtain(Item& item, ItemStateController& controller)
    : StateItemFlying(item, controller, {.busy = true, .moving = true}) {
    Allow<StatePieceBreak, StateItemDestroy>();
    JoinAllowedNextStatesOf<StatePieceFlyingToCurtain, StateItemStill, StateItemFalling,
                            StateItemFallInterrupted>();
}

}  // namespace glimvale
