#include "tools/states/ToolStates.h"

#include "core/events/EventManager.h"
#include "items/states/BasicItemStates.h"
#include "items/states/ItemStateController.h"
#include "tools/ToolKinds.h"

namespace glimvale {

void FeedMagicBallMeter(Tool& tool) {
    if (!tool.isCreatedByUser || tool.SentEnergyToMagicBallBar ||
        dynamic_cast<MagicBallJr*>(&tool))
        return;
    EventManager::MagicBallFillEligibleToolStartedDetonating(&tool);
    tool.SentEnergyToMagicBallBar = true;
}

// --- Detonating ------------------------------------------------------------------------------

StateToolDetonating::StateToolDetonating(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.busy = true}) {
    Allow<StateItemDestroy>();
    JoinAllowedNextStatesOf<StateToolDetonating, StateItemCreate, StateItemStill, StateItemFalling,
                            StateItemFallInterrupted>();
}

Tool& StateToolDetonating::OwnerTool() const {
    return static_cast<Tool&>(OwnerItem());
}

void StateToolDetonating::EnterState() {
    ItemState::EnterState();
    Tool& tool = OwnerTool();
    EventManager::ToolStartedDetonating(&tool);
    FeedMagicBallMeter(tool);
    StartOwnRoutine(DetonateToolRoutine());
}

void StateToolDetonating::ExitState() {
    EventManager::ToolDetonationFinished(&OwnerTool());
}

engine::Routine StateToolDetonating::DetonateToolRoutine() {
    Tool& tool = OwnerTool();
    tool.PlayAnimation(Item::AnimationType::Detonate);
    co_await tool.DetonateRoutine();
    co_await engine::WaitUntil{[&tool] { return !tool.HasAreaEffectsInFlight(); }};
    OwnerController().ChangeState<StateItemDestroy>();
}

}  // namespace glimvale
