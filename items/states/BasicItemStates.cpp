/*
 * Gives each state its permissions in the constructor (flags for damage, busy and moving, and the
 * states that may follow) and its work on entry. An entry may change state again before it
 * returns, so one call can lead from entering the board through falling to still. Falling,
 * breaking and destroying span frames in coroutines, which hold tiles and renderers as engine::Ref
 * and look them up again after a wait. The same hit is treated differently by state: applied here,
 * passed to the next item there.
 */
#include "items/states/BasicItemStates.h"

#include "board/FallMotion.h"
#include "board/Tile.h"
#include "core/events/EventManager.h"
#include "items/Item.h"
#include "presentation/ItemServices.h"
#include "items/Piece.h"
#include "items/effects/ItemEffects.h"
#include "items/states/ItemFlightStates.h"
#include "items/states/ItemStateController.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Renderer.h"
#include "platform/tween/Tween.h"

namespace glimvale {

namespace {
// Break asks this twice, since a renderer can be hidden or go away while its routine waits.
bool IsShown(const engine::Renderer* renderer) {
    return renderer && renderer->enabled() && renderer->gameObject().activeInHierarchy();
}
}  // namespace

// --- Create and enter the board ------------------------------------------------------------

StateItemCreate::StateItemCreate(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {}) {
    Allow<StateItemFlyingToBoard, StateItemEnterBoard, StateItemFlyingToTaskPanel>();
}

void StateItemCreate::EnterState() {
    ItemState::EnterState();
    EventManager::ItemCreated(&OwnerItem());
}

StateItemEnterBoard::StateItemEnterBoard(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {}) {
    Allow<StateItemFalling, StateItemStill>();
}

void StateItemEnterBoard::EnterState() {
    ItemState::EnterState();
    Item& item = OwnerItem();
    if (engine::Renderer* renderer = item.GetRenderer()) {
        renderer->SetSortingOrder(item.defaultSortingOrder);
        // An item woken without a template library has no default layer to go back to.
        if (!item.defaultSortingLayerName.empty())
            renderer->SetSortingLayerName(item.defaultSortingLayerName);
    }
    // Raised once the default sorting is back, so listeners find the item as it will look on the
    // board, and before the change to falling, so ItemStartedMoving comes after it.
    EventManager::ItemEnteredBoard(&item);
    // Health counts from 1 and this argument from 0: an item with health 2 passes 1, one on its
    // last hit passes 0. The fall and place animations below get the same value.
    if (auto* skeleton = item.SkeletonAnimationController())
        skeleton->PlayEnterBoardAnimation(item.health - 1);
    // Without a fall motion or a path the fall ends still at once.
    OwnerController().ChangeState<StateItemFalling>();
}

// --- Still ---------------------------------------------------------------------------------

StateItemStill::StateItemStill(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.canTakeDamage = true}) {
    Allow<StateItemFalling, StateItemFallInterrupted, StateItemBreak, StateItemDestroy,
          StateItemFlyingToTaskPanel>();
}

void StateItemStill::EnterState() {
    ItemState::EnterState();
    if (auto* skeleton = OwnerItem().SkeletonAnimationController())
        skeleton->PlayIdleAnimation(0.15f);
}

// A piece's hint wiggle belongs to the still piece: leaving the state ends it at rest.
void StateItemStill::ExitState() {
    ItemState::ExitState();
    if (auto* piece = engine::ComponentAs<Piece>(&OwnerItem())) piece->KillHintMovement();
}

void StateItemStill::BelowLinkEffect(glimvale::BelowLinkEffect* effect) {
    // An effect is optional, so a null one leaves the item alone; the handlers below keep the same
    // rule.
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
    // Still and falling share ToolEffectImpl, which also gets the tool and the remaining targets.
    // The interrupted and contained states apply the effect directly and use neither.
    ToolEffectImpl(effect, tool, nextItems);
}

// --- Falling -------------------------------------------------------------------------------

StateItemFalling::StateItemFalling(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.canTakeDamage = true, .busy = true, .moving = true}),
      _fallMotionComponent(item.fallMotion) {
    Allow<StateItemBreak, StateItemDestroy, StateItemFallInterrupted, StateItemStill>();
}

bool StateItemFalling::PathIsValid() const {
    const FallMotion* motion = _fallMotionComponent.Get();
    return motion && motion->HasPath();
}

bool StateItemFalling::FallRoutineIsRunning() const {
    return RoutineIsRunning(_fallCoroutine);
}

void StateItemFalling::EnterState() {
    ItemState::EnterState();
    Item& item = OwnerItem();
    FallMotion* motion = _fallMotionComponent.Get();
    // An item without a fall motion turns still before ItemStartedMoving is raised. ExitState
    // returns early on the same test, so such an item raises neither of the two movement events.
    if (!motion) {
        OwnerController().ChangeState<StateItemStill>();
        return;
    }
    if (auto* piece = engine::ComponentAs<Piece>(&item))
        piece->EnableMaskInteraction();
    // The fall owns the item's position from here: a move still easing it back to the cell it
    // leaves (a piece the finger pushed aside) would otherwise carry it there after it lands.
    tween::Kill(item.transform(), true);
    EventManager::ItemStartedMoving(&item);
    // The routine runs up to its first co_await inside this call, so a fall without a wait makes
    // its first move here. If the state ended on the way, ExitState has already cleared
    // _fallCoroutine, and storing the finished routine would undo that.
    const engine::Coroutine routine = item.StartMonitoredCoroutine(
        FallRoutine(motion->CurrentStartTile(), motion->CurrentWaitBeforeFallInSeconds()));
    // The first step may already have ended the fall (no path), and with it this state.
    if (RoutineIsRunning(routine))
        _fallCoroutine = routine;
}

void StateItemFalling::ExitState() {
    FallMotion* motion = _fallMotionComponent.Get();
    if (!motion)
        return;
    Item& item = OwnerItem();
    // A change from outside, such as a break in mid-fall, has to stop the routine here, or it
    // would go on moving an item that is already in another state.
    if (FallRoutineIsRunning())
        item.StopMonitoredCoroutine(_fallCoroutine);
    // Cleared before ResetVelocityRoutine starts: that routine takes a running fall for a new one
    // and would give up, leaving the elapsed time standing.
    _fallCoroutine = {};
    motion->Reset();
    StartOwnRoutine(ResetVelocityRoutine());
    if (auto* piece = engine::ComponentAs<Piece>(&item))
        piece->DisableMaskInteraction();
    // Also raised for a fall cut short in mid-air, so it answers the ItemStartedMoving of the
    // entry and does not prove that the last tile was reached.
    EventManager::ItemArrivedDestination(&item);
}

// A new use starts from velocity 0.
void StateItemFalling::ForgetUse() {
    _elapsedTime = 0.0f;
    _fallCoroutine = {};
}

void StateItemFalling::ToolEffect(glimvale::ToolEffect* effect, Tool* tool,
                                  std::vector<Item*>& nextItems) {
    ToolEffectImpl(effect, tool, nextItems);
}

// Works through the path tile by tile: the item is handed over to the next tile first and moved
// there afterwards, so the board already counts it on the tile it heads for. Each of the three
// ways out ends in a change to still.
engine::Routine StateItemFalling::FallRoutine(engine::Ref<Tile> startTile, float waitSeconds) {
    Item& item = OwnerItem();
    FallMotion& motion = *_fallMotionComponent;
    if (!PathIsValid()) {
        OwnerController().ChangeState<StateItemStill>();
        co_return;
    }
    // The start tile stays claimed while the item waits its turn in the column.
    if (waitSeconds > 0.0f) {
        co_await engine::WaitForSeconds{waitSeconds};
        // The path can be taken away during the wait, so it is checked again before the item gives
        // up its start tile.
        if (!PathIsValid()) {
            OwnerController().ChangeState<StateItemStill>();
            co_return;
        }
    }
    if (Tile* tile = startTile.Get())
        tile->UnReserveAsFallDestination();
    item.PlayAnimation(Item::AnimationType::Fall, -1, Item::AnimationPlay::LoopInTheMiddle);
    if (auto* skeleton = item.SkeletonAnimationController())
        item.StartCoroutine(skeleton->PlayFallAnimationsRoutine(item.health - 1));

    engine::Ref<Tile> previous = startTile;
    // If the first tile has gone, target begins as the item's own place, so a path with no tile
    // left ends the fall where the item is.
    engine::Vector3 target = motion.PeekNextTile() ? motion.PeekNextTile()->transform().position()
                                                   : item.transform().position();
    // Declared outside the loop so that speed carries over from tile to tile; setting it per tile
    // would make the item halt at each one.
    float velocity = 0.0f;
    while (motion.HasPath()) {
        Tile* next = motion.TakeNextTile();
        if (!next)
            continue;  // a tile of the path has gone with its level
        target = next->transform().position();
        // Measured from where the item really is, so one that overshot the last tile still aims
        // straight at the next.
        const engine::Vector3 offset = target - item.transform().position();
        const engine::Vector3 direction = offset.normalized();
        // The old tile lets go before the new one takes the item, so two tiles never hold it at
        // once. Its reservation ends here too, which frees each passed tile as the item leaves it.
        if (Tile* from = previous.Get()) {
            from->RemoveItem(&item);
            from->UnReserveAsFallDestination();
        }
        next->AttachItemToTile(item);
        item.PlaceItem(next->xIndex, next->yIndex);
        previous = next;
        // Already there within the normalisation's tolerance: no direction would move it.
        if (offset.magnitude() <= 1e-5f)
            item.SetItemPosition(target);

        // Height alone ends a leg: being level with the tile or below it counts as having reached
        // it.
        while (item.transform().position().y > target.y) {
            // The frame time for the move made as the routine starts, the physics step after.
            const float step = engine::Time::deltaTime();
            _elapsedTime += step;
            // From rest with a step of 0.02 s: nextVelocity is 45 * 0.02 + 5.74 = 6.64, its mean
            // with 0 is 3.32, and the item drops 0.0664. The second step takes the mean of 6.64
            // and 7.54, which is 7.09, and drops 0.1418.
            const float nextVelocity = Acceleration * _elapsedTime + InitialVelocity;
            engine::Vector3 position =
                item.transform().position() + direction * ((velocity + nextVelocity) / 2.0f * step);
            velocity = nextVelocity;
            // Only the last tile catches the item; it overshoots the tiles it passes.
            if (!motion.HasPath() && position.y <= target.y)
                position = target;
            item.SetItemPosition(position);
            co_await engine::WaitForFixedUpdate{};
        }
    }

    // Needed when the item had already overshot the last tile's height as it took that tile: the
    // inner loop then makes no step and nothing has set the item on it.
    item.SetItemPosition(target);
    item.PlayAnimation(Item::AnimationType::Place);
    if (auto* skeleton = item.SkeletonAnimationController()) {
        skeleton->StopFallLoopAnimation();
        skeleton->PlayPlaceAnimation(item.health - 1);
    }
    // Comes last because entering still asks for the idle animation, which has to follow the place
    // animation.
    OwnerController().ChangeState<StateItemStill>();
}

// Looks for a running fall before each of its three waits. If it finds one it leaves the elapsed
// time alone, and the exit of that new fall starts a fresh countdown.
engine::Routine StateItemFalling::ResetVelocityRoutine() {
    // A fall that follows within a few frames keeps the speed the last one built up.
    for (int frame = 0; frame < NumberOfFramesToWaitBeforeResetVelocity; ++frame) {
        if (FallRoutineIsRunning())
            co_return;
        co_await engine::NextFrame{};
    }
    _elapsedTime = 0.0f;
}

// --- Fall interrupted ----------------------------------------------------------------------

StateItemFallInterrupted::StateItemFallInterrupted(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.canTakeDamage = true, .busy = true}) {
    Allow<StateItemStill, StateItemDestroy>();
}

void StateItemFallInterrupted::ToolEffect(glimvale::ToolEffect* effect, Tool*,
                                          std::vector<Item*>&) {
    if (effect)
        effect->Affect(OwnerItem());
}

// --- Break ---------------------------------------------------------------------------------

StateItemBreak::StateItemBreak(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.busy = true}) {
    Allow<StateItemDestroy>();
}

void StateItemBreak::EnterState() {
    ItemState::EnterState();
    OwnerItem().StartMonitoredCoroutine(BreakRoutine());
}

engine::Routine StateItemBreak::BreakRoutine() {
    Item& item = OwnerItem();
    // Kept as a Ref because the renderer may go away during the waits below; Get() then yields
    // null and the steps that need it are skipped.
    const engine::Ref<engine::Renderer> renderer = item.GetRenderer();
    if (IsShown(renderer.Get())) {
        const float length = item.PlayAnimation(Item::AnimationType::Destroy);
        // A negative length brings no wait, and the routine goes straight on to the item's own
        // destroy wait.
        if (length >= 0.0f)
            co_await engine::WaitForSeconds{length};
    }
    co_await item.WaitDestroyAnimation();
    // An item no longer shown skips the hiding and the damage effect, but still runs its special
    // action and is destroyed.
    if (IsShown(renderer.Get())) {
        item.DisableSpriteRenderer(true);
        item.PlayAndDestroyDamageFx();
    }
    co_await item.InvokeSpecialBreakActionRoutine();
    OwnerController().ChangeState<StateItemDestroy>();
}

void StateItemBreak::ToolEffect(glimvale::ToolEffect*, Tool* tool, std::vector<Item*>& nextItems) {
    // The tool that last damaged this item has already spent its hit here, so it is not passed on
    // to the item behind.
    if (nextItems.empty() || GetDamagingToolId(tool) == OwnerItem().GetLastDamagingToolID())
        return;
    Item* next = nextItems.front();
    // Taken off before the call, since the next item gets the same list: if it is breaking too, it
    // passes the hit further, and the chain ends when the list is empty.
    nextItems.erase(nextItems.begin());
    if (next)
        next->ToolEffect(tool, &nextItems);
}

// --- Destroy -------------------------------------------------------------------------------

StateItemDestroy::StateItemDestroy(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {}) {}

void StateItemDestroy::EnterState() {
    ItemState::EnterState();
    // Has to be cleared before the routine starts, because the routine raises both events and sets
    // it to true within that call.
    _destroyCompleted = false;
    // Started as the state's own routine, unlike the fall and the break: it waits until the item
    // has no work in progress and must not count as that work itself.
    StartOwnRoutine(DestroyRoutine());
}

engine::Routine StateItemDestroy::DestroyRoutine() {
    Item& item = OwnerItem();
    const engine::Ref<engine::Renderer> renderer = item.GetRenderer();
    // Skeleton meshes keep playing their destroy animation.
    item.DisableSpriteRenderer(false);
    // Raised here also for items whose hop-off or collapse raised the removal already.
    EventManager::ItemRemovedFromBoard(&item);
    EventManager::ItemDestroyed(&item);
    _destroyCompleted = true;

    IItemPools* pools = item.ItemPools();
    if (!pools || !pools->ItemIsPooled(item.itemType)) {
        engine::Destroy(item.gameObject());
        // The item's object has been given up for destruction, so the routine must not go on to
        // the wait below, which reads the item.
        co_return;
    }
    // Even an idle item goes back a frame later, not inside the ChangeState call that destroyed
    // it.
    co_await engine::WaitUntil{[&item] { return !item.HasWorkInProgress(); }};
    // Looked up again after the wait. The sprite was hidden above, so a renderer still active here
    // belongs to a skeleton, which gets its 3 seconds before the return.
    const engine::Renderer* shown = renderer.Get();
    if (shown && shown->gameObject().activeInHierarchy())
        pools->ReturnItemToPoolAfterDelay(item, PoolReturnDelayForVisibleSkeletonInSeconds);
    else
        pools->ReturnItemToPool(item);
}

// --- Contained -----------------------------------------------------------------------------

StateItemContained::StateItemContained(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.canTakeDamage = true}) {
    Allow<StateItemBreak>();
    // StateItemCreate does not name this state in its own Allow, so the tie between the two is
    // made here, by the state that nested items register.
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
