/*
 * Drives a tool through a swipe, a meeting with another tool and its detonation. A swipe is judged
 * once, on entry, and handed to one of three outcome states, each of which runs a routine that
 * moves the tool and then picks the next state. The swipe's tiles and target position are read
 * from the tool itself, and what may have changed during a move is checked again after it. Both
 * combo and detonation feed the magic-ball meter, and a flag on the tool keeps that to once.
 */
#include "tools/states/ToolStates.h"

#include "board/Tile.h"
#include "core/events/EventManager.h"
#include "items/Piece.h"
#include "items/states/BasicItemStates.h"
#include "items/states/ItemStateController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "tools/ToolKinds.h"
#include "tools/states/SpinnerStates.h"

namespace glimvale {

// The item states a constructor joins, such as StateItemStill and StateItemFalling, must be
// registered before this runs. The waiting state comes first and names its detonating successors
// itself, as they are not yet registered at that point.
void RegisterToolStates(ItemStateController& controller) {
    controller.RegisterStateOnce<StateToolWaitingSpinnerDetonation>();
    controller.RegisterStateOnce<StateToolDetonating>();
    controller.RegisterStateOnce<StateToolMegaSpinnerDetonation>();
    controller.RegisterStateOnce<StateToolSwiping>();
    controller.RegisterStateOnce<StateToolSwipingForCombo>();
    controller.RegisterStateOnce<StateToolSwipingForDetonate>();
    controller.RegisterStateOnce<StateToolSwipingForReturn>();
    controller.RegisterStateOnce<StateToolCombo>();
}

void FeedMagicBallMeter(Tool& tool) {
    // The flag matters because a tool can pass through StateToolCombo and then
    // StateToolDetonating, and both entries call this function.
    if (!tool.isCreatedByUser || tool.SentEnergyToMagicBallBar ||
        engine::ComponentAs<MagicBallJr>(&tool))
        return;
    EventManager::MagicBallFillEligibleToolStartedDetonating(&tool);
    tool.SendEnergyToMagicBallBar();
    tool.SentEnergyToMagicBallBar = true;
}

// --- Detonating ------------------------------------------------------------------------------

StateToolDetonating::StateToolDetonating(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.busy = true}) {
    Allow<StateItemDestroy>();
    // StateToolMegaSpinnerDetonation runs this constructor too and so may also lead to destroy.
    // The join names StateToolDetonating, though, so the mega state itself is not added to these
    // lists.
    JoinAllowedNextStatesOf<StateToolDetonating, StateItemCreate, StateItemStill, StateItemFalling,
                            StateItemFallInterrupted>();
}

Tool& StateToolDetonating::OwnerTool() const {
    return static_cast<Tool&>(OwnerItem());
}

// Listeners hear of the detonation and the meter is fed before the blast routine is started.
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
    // The blast routine can end while its area effects are still travelling. The tool is kept
    // until they are done, since destroying it is the next step.
    co_await engine::WaitUntil{[&tool] { return !tool.HasAreaEffectsInFlight(); }};
    OwnerController().ChangeState<StateItemDestroy>();
}

// --- Swiping ---------------------------------------------------------------------------------

StateToolSwiping::StateToolSwiping(Item& item, ItemStateController& controller)
    : StateToolSwiping(item, controller, Outcome{}) {
    // The choice of three successors and the way in from rest belong to the swipe alone. They
    // stand here and not in the Outcome constructor, which the outcome states share.
    Allow<StateToolSwipingForCombo, StateToolSwipingForDetonate, StateToolSwipingForReturn>();
    JoinAllowedNextStatesOf<StateToolSwiping, StateItemStill>();
}

// The Outcome tag only selects this overload; its value is unused. An outcome state built through
// it starts without the swipe's successors and adds its own.
StateToolSwiping::StateToolSwiping(Item& item, ItemStateController& controller, Outcome)
    : ItemState(item, controller, {.busy = true, .moving = true}) {}

Tool& StateToolSwiping::OwnerTool() const {
    return static_cast<Tool&>(OwnerItem());
}

// Each path changes state before returning, so the swipe itself takes no time. The order of the
// tests counts: target tile, then a tool on top, then the layers.
void StateToolSwiping::EnterState() {
    ItemState::EnterState();
    Tool& tool = OwnerTool();
    ItemStateController& controller = OwnerController();
    const Tile* target = tool.targetTileForSwipe.Get();
    if (!target) {
        controller.ChangeState<StateToolSwipingForReturn>();
        return;
    }
    Item* top = target->GetTopDown();
    if (auto* other = engine::ComponentAs<Tool>(top)) {
        // A tool already on its way (falling, detonating, meeting another) cannot meet this one.
        if (other != &tool && other->CanChangeStateTo<StateToolCombo>())
            controller.ChangeState<StateToolSwipingForCombo>();
        else
            controller.ChangeState<StateToolSwipingForReturn>();
        return;
    }
    // A tool on top has been dealt with above. A piece on top is enough by itself; without one,
    // both the fore and the mid layer must be empty, so an item in either sends the tool back.
    const bool detonatesThere =
        engine::ComponentAs<Piece>(top) || (!target->GetItemAtOrder(Constants::ItemOrder::Fore) &&
                                      !target->GetItemAtOrder(Constants::ItemOrder::Mid));
    if (detonatesThere)
        controller.ChangeState<StateToolSwipingForDetonate>();
    else
        controller.ChangeState<StateToolSwipingForReturn>();
}

// --- For combo -------------------------------------------------------------------------------

StateToolSwipingForCombo::StateToolSwipingForCombo(Item& item, ItemStateController& controller)
    : StateToolSwiping(item, controller, Outcome{}) {
    Allow<StateToolCombo>();
}

// Calls ItemState::EnterState and skips the direct base on purpose: StateToolSwiping::EnterState
// would judge the swipe again and change state. The other two outcomes do the same.
void StateToolSwipingForCombo::EnterState() {
    ItemState::EnterState();
    StartOwnRoutine(SwapAndDetonateRoutine());
}

engine::Routine StateToolSwipingForCombo::SwapAndDetonateRoutine() {
    Tool& tool = OwnerTool();
    ItemStateController& controller = OwnerController();
    const engine::Ref<Tile> target = tool.targetTileForSwipe;
    // Looked up again from the tile and held as a Ref, because the other tool may disappear while
    // the swiped one is moving.
    engine::Ref<Tool> other = target ? engine::ComponentAs<Tool>(target->GetTopDown()) : nullptr;
    if (!other && target)
        if (Item* top = target->GetTopDown())
            engine::Debug::LogError(
                engine::Format("{0} is not a Tool, cannot combo with it", top->name()));
    if (other)
        co_await tween::Move(tool.transform(), other->transform().position(),
                             SwipeMovementDurationInSeconds);

    // The cell changes hands after the move, and also when there was no partner to move to.
    if (Tile* start = tool.startingTileForSwipe.Get())
        start->RemoveItem(&tool);
    if (const Tile* cell = target.Get())
        tool.PlaceItem(cell->xIndex, cell->yIndex);
    Tool* partner = other.Get();
    // The check made when the swipe began may be out of date after the move, so it is repeated
    // here.
    if (!partner || !partner->CanChangeStateTo<StateToolCombo>()) {
        // This state allows no direct step to detonating, so the tool goes through StateToolCombo,
        // which does. That entry also feeds the meter, and the detonation then finds the tool
        // already marked.
        controller.ChangeState<StateToolCombo>();
        controller.ChangeState<StateToolDetonating>();
        co_return;
    }
    controller.ChangeState<StateToolCombo>();
    partner->ChangeState<StateToolCombo>();
    for (Tool* met : {&tool, partner}) {
        if (auto* idle = met->idleParticleSystemGroup.Get())
            idle->SetActive(false);
        met->isUsedInCombo = true;
    }
    // Raised last, so listeners find both tools already in StateToolCombo, from which they may be
    // detonated or destroyed, and marked as used.
    EventManager::ComboCreated(&tool, partner, tool.xIndex, tool.yIndex);
}

// --- For detonate ----------------------------------------------------------------------------

StateToolSwipingForDetonate::StateToolSwipingForDetonate(Item& item,
                                                         ItemStateController& controller)
    : StateToolSwiping(item, controller, Outcome{}) {
    Allow<StateToolDetonating>();
}

void StateToolSwipingForDetonate::EnterState() {
    ItemState::EnterState();
    StartOwnRoutine(MoveAndDetonateRoutine());
}

engine::Routine StateToolSwipingForDetonate::MoveAndDetonateRoutine() {
    Tool& tool = OwnerTool();
    const engine::Ref<Tile> target = tool.targetTileForSwipe;
    // Taken before the tool is attached to the tile, as the tool itself may be the top item
    // afterwards.
    engine::Ref<Item> targetItem = target ? target->GetTopDown() : nullptr;
    if (Item* item = targetItem.Get())
        tool.SwipedOnto(*item);
    if (target)
        co_await tween::Move(tool.transform(), target->transform().position(),
                             SwipeMovementDurationInSeconds);

    if (Tile* tile = target.Get()) {
        // Attached to the target first and then taken off the start. When both are the same tile
        // the removal is skipped, since it would undo the attachment just made.
        tile->AttachItemToTile(tool);
        if (Tile* start = tool.startingTileForSwipe.Get(); start && start != tile)
            start->RemoveItem(&tool);
        // Read through the Ref again, so an item that went away during the move takes no hit.
        if (Item* item = targetItem.Get())
            item->ToolEffect(&tool);
        tool.PlaceItem(tile->xIndex, tile->yIndex);
    }
    // Also reached when the target tile is gone; the tool then detonates without changing its
    // cell.
    OwnerController().ChangeState<StateToolDetonating>();
}

// --- For return ------------------------------------------------------------------------------

StateToolSwipingForReturn::StateToolSwipingForReturn(Item& item, ItemStateController& controller)
    : StateToolSwiping(item, controller, Outcome{}) {
    Allow<StateItemFalling>();
}

void StateToolSwipingForReturn::EnterState() {
    ItemState::EnterState();
    StartOwnRoutine(MoveAndReturnRoutine());
}

engine::Routine StateToolSwipingForReturn::MoveAndReturnRoutine() {
    Tool& tool = OwnerTool();
    engine::Transform& self = tool.transform();
    const engine::Vector3 start = self.position();
    // Uses the swipe's target position and not its tile, so it also works for a swipe off the
    // board. From x = 2 towards x = 3 the tool turns back at 2.3. Two loops of 0.1 s make 0.2 s in
    // all.
    const engine::Vector3 aim =
        start + (tool.targetPositionForSwipe - start) * ReturnMovementDistanceCoefficient;
    // There and back: the tool ends where it started.
    co_await tween::Move(self, aim, SwipeMovementDurationInSeconds)
        .SetLoops(2, tween::LoopType::Yoyo);
    // The tool never left its tile's records, so no cell is updated here.
    OwnerController().ChangeState<StateItemFalling>();
}

// --- Combo -----------------------------------------------------------------------------------

StateToolCombo::StateToolCombo(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.busy = true}) {
    Allow<StateItemDestroy, StateToolDetonating>();
    // This join lets a resting tool pass the CanChangeStateTo<StateToolCombo> test made by a
    // swipe. The swiped tool arrives through StateToolSwipingForCombo instead.
    JoinAllowedNextStatesOf<StateToolCombo, StateItemStill>();
}

// Starts no routine and sets no successor, so the tool stays hidden in this state until something
// outside changes it.
void StateToolCombo::EnterState() {
    ItemState::EnterState();
    Tool& tool = static_cast<Tool&>(OwnerItem());
    FeedMagicBallMeter(tool);
    tool.DisableSpriteRendererForCombo();
}

}  // namespace glimvale
