/*
 * Forwards animation requests to optional animators and gives the gold coin its own reset and its
 * own end. Other kinds fall through to the base item's behaviour.
 */
#include "items/blockers/Blocker.h"

#include "items/states/ItemFlightStates.h"
#include "platform/engine/GameObject.h"

namespace glimvale {

// The base maps only the references it knows, so one added to this class must be mapped here as
// well.
void Blocker::RemapReferences(const engine::ObjectRemap& remap) {
    Item::RemapReferences(remap);
    remap.Remap(blockerAnimator);
}

void Blocker::ResetToDefaultState() {
    Item::ResetToDefaultState();
    if (itemType != Constants::ItemType::GoldCoin)
        return;
    // Runs at each reset, after the base's, so a reused coin starts with its animators off again.
    for (engine::Animator* animator : GetComponentsInChildren<engine::Animator>(true))
        animator->SetEnabled(false);
}

ItemState* Blocker::GetNextStateAfterHealthBecomesZero() {
    auto* controller = StateController();
    // Without a state controller even a coin takes the base's next state.
    if (controller && itemType == Constants::ItemType::GoldCoin)
        return &controller->GetState<StateItemFlyingToTaskPanel>();
    return Item::GetNextStateAfterHealthBecomesZero();
}

void Blocker::Shake() {
    if (auto* animator = blockerAnimator.Get())
        animator->SetTrigger(ShakeTrigger);
}

void Blocker::SetDamageTrigger() {
    if (auto* animator = blockerAnimator.Get())
        animator->SetTrigger(Damaged);
}

void Blocker::SetDamageParameter(bool value) {
    if (auto* animator = blockerAnimator.Get())
        animator->SetBool(Damaged, value);
}

void BackgroundItem::RemapReferences(const engine::ObjectRemap& remap) {
    Item::RemapReferences(remap);
    remap.Remap(backgroundItemController);
}

void BackgroundItem::PlayPassThroughAnimation() {
    if (auto* animator = backgroundItemController.Get())
        animator->SetTrigger(PassThroughTrigger);
}

}  // namespace glimvale
