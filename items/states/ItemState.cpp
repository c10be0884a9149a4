/*
 * Provides the behaviour that item states share: activation, the set of states that may follow,
 * one coroutine per state, and the reactions to tools and damage. The link, neighbour and tool
 * effect handlers do nothing unless a derived state overrides them. Damage passes through
 * CanTakeDamage, lowers the item's health and, at zero, asks the controller for the next state.
 * Item and controller are held by pointer until Dispose; after that the owner accessors throw.
 */
#include "items/states/ItemState.h"

#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "core/events/EventManager.h"
#include "items/Item.h"
#include "presentation/ItemServices.h"
#include "items/effects/ItemActions.h"
#include "items/effects/ItemEffects.h"
#include "items/states/ItemStateController.h"
#include "platform/engine/Component.h"
#include "tools/ToolKinds.h"

namespace glimvale {

// Numbers classes from 1 in the order in which they are first asked for, so an id holds only for
// the current run. For a known class try_emplace ignores the new number: the first class gets 1,
// the second 2, and asking for the first again still gives 1. The lock keeps two threads from
// handing out the same number.
StateClassId StateClassIdOf(std::type_index stateClass) {
    static std::mutex guard;
    static std::unordered_map<std::type_index, StateClassId> ids;
    const std::lock_guard lock(guard);
    const auto next = static_cast<StateClassId>(ids.size() + 1);
    return ids.try_emplace(stateClass, next).first->second;
}

void StateClassSet::insert(StateClassId stateClass) {
    // Checked before the capacity, so adding a class again to a full set is accepted and doesn't
    // throw.
    if (contains(stateClass))
        return;
    if (_count == Capacity)
        throw std::length_error("A state allows too many next states");
    _classes[_count++] = stateClass;
}

bool StateClassSet::contains(StateClassId stateClass) const {
    for (std::size_t i = 0; i < _count; ++i)
        if (_classes[i] == stateClass)
            return true;
    return false;
}

ItemState::ItemState(Item& item, ItemStateController& controller, Flags flags)
    : _item(&item), _stateController(&controller), _flags(flags) {}

void ItemState::EnterState() {
    _nextState = nullptr;
    _activated = true;
}

bool ItemState::StateChangeIsAllowed(const ItemState& state) const {
    return AllowsChangeTo(state.ClassId());
}

void ItemState::BelowLinkEffect(glimvale::BelowLinkEffect*) {}

void ItemState::LinkEffect(glimvale::LinkEffect*) {}

void ItemState::LinkNeighborEffect(LinkNeighbourEffect*, const std::vector<Constants::ItemColor>&) {
}

void ItemState::ToolEffect(glimvale::ToolEffect*, Tool*, std::vector<Item*>&) {}

void ItemState::TakeDamage() {
    if (CanTakeDamage())
        TakeDamageImpl();
}

void ItemState::Dispose() {
    // Only the current state has something to exit. This has to come first, since ExitState may
    // still need the item and the controller, and StopOwnRoutine needs the item; both pointers are
    // cleared last.
    if (_stateController && _stateController->CurrentState() == this)
        ExitState();
    StopOwnRoutine();
    _allowedNextStates.clear();
    _nextState = nullptr;
    _item = nullptr;
    _stateController = nullptr;
}

// Makes the state ready for another use without running ExitState. Unlike Dispose, it keeps the
// item, the controller and the allowed next states.
void ItemState::Restart() {
    StopOwnRoutine();
    _nextState = nullptr;
    _activated = false;
    ForgetUse();
}

void ItemState::StartOwnRoutine(engine::Routine routine) {
    // A state owns at most one routine, so a new one replaces the one still running.
    StopOwnRoutine();
    _ownRoutine = OwnerItem().StartCoroutine(std::move(routine));
}

void ItemState::StopOwnRoutine() {
    if (_ownRoutine && _item)
        _item->StopCoroutine(std::exchange(_ownRoutine, {}));
}

bool ItemState::RoutineIsRunning(engine::Coroutine handle) {
    const engine::RoutineScheduler* scheduler = engine::RoutineScheduler::Current();
    return handle && scheduler && scheduler->IsRunning(handle);
}

int ItemState::GetDamagingToolId(const Tool* tool) {
    if (!tool)
        return Item::NoDamagingToolID;
    // Bombs made by the same spinner report the spinner's id and so count as one tool. Two bombs
    // with creatorSpinnerId 7 both give 7, and an item with singleToolDamage reacts only to the
    // first.
    if (tool->creatorSpinnerId != 0 && engine::ComponentAs<Bomb>(tool))
        return tool->creatorSpinnerId;
    return tool->GetToolID();
}

void ItemState::AddAllowedNextState(ItemState& state, StateClassId stateClass) {
    state._allowedNextStates.insert(stateClass);
}

void ItemState::ToolEffectImpl(glimvale::ToolEffect* effect, Tool* tool, std::vector<Item*>&) {
    Item& item = OwnerItem();
    const int damagingToolId = GetDamagingToolId(tool);
    if (item.singleToolDamage && damagingToolId == item.GetLastDamagingToolID())
        return;
    if (effect)
        effect->Affect(item);
    // Recorded after the effect, so the item still shows the previous tool's id while Affect runs.
    // The id is stored even when there is no effect.
    item.SetLastDamagingToolID(damagingToolId);
}

void ItemState::TakeDamageImpl() {
    Item& item = OwnerItem();
    if (auto* skeleton = item.SkeletonAnimationController())
        skeleton->PlayDamageAnimation(item.health - 1);
    else
        item.PlayAnimation(Item::AnimationType::Damage);

    // A special action replaces the usual loss of health: the event is still sent, but health and
    // sprites are not touched here.
    if (auto* action = item.SpecialDamageActionComponent()) {
        item.StartMonitoredCoroutine(action->Invoke());
        item.PlayAnimation(Item::AnimationType::Damage);
        EventManager::ItemTookDamage(&item);
        return;
    }

    // An item already at 0 (its zero-health change was refused) loses nothing more, so its
    // health never goes negative; it asks for its zero-health state again instead.
    if (item.health > 0) {
        --item.health;
        EventManager::ItemTookDamage(&item);
    }
    // From 1 the item drops to 0, reports the damage and asks for its next state; from 3 it drops
    // to 2 and only refreshes its look.
    if (item.health <= 0) {
        if (auto* controller = item.StateController())
            controller->ChangeState(item.GetNextStateAfterHealthBecomesZero());
    } else {
        item.UpdateSprites();
        item.PlayDamageFx();
    }
}

Item& ItemState::OwnerItem() const {
    if (!_item)
        throw std::logic_error("The item state was used after its controller was disposed");
    return *_item;
}

ItemStateController& ItemState::OwnerController() const {
    if (!_stateController)
        throw std::logic_error("The item state was used after its controller was disposed");
    return *_stateController;
}

}  // namespace glimvale
