/*
 * Swaps an item's skeleton as its health drops. A damage event for the own item starts a coroutine
 * that waits and then shows the row for that health, hides the rest and hands the item its new
 * controller. The subscription lasts from Awake to OnDestroy.
 */
#include "items/blockers/MultipleSkeletonAnimationManagerComponent.h"

#include "core/events/EventManager.h"
#include "items/Item.h"
#include "presentation/ItemServices.h"
#include "platform/engine/GameObject.h"

namespace glimvale {

void MultipleSkeletonAnimationManagerComponent::Awake() {
    OwnItem();
    EventManager::OnItemTookDamage.Subscribe(
        this, &MultipleSkeletonAnimationManagerComponent::ItemTookDamageEventHandler);
}

void MultipleSkeletonAnimationManagerComponent::OnDestroy() {
    EventManager::OnItemTookDamage.Unsubscribe(
        this, &MultipleSkeletonAnimationManagerComponent::ItemTookDamageEventHandler);
}

void MultipleSkeletonAnimationManagerComponent::RemapReferences(const engine::ObjectRemap& remap) {
    for (HealthAndSkeletonAnimationController& row : healthAndAnimationControllers)
        remap.Remap(row.skeletonAnimationController);
}

// Looks the item up on first use and retries while it is missing, so callers need not wait for
// Awake.
Item* MultipleSkeletonAnimationManagerComponent::OwnItem() {
    if (!_item)
        _item = GetComponent<Item>();
    return _item.Get();
}

void MultipleSkeletonAnimationManagerComponent::ItemTookDamageEventHandler(
    const ItemTookDamageEventArgs& args) {
    Item* item = OwnItem();
    if (!item || args.item.Get() != item || item->health == 0)
        return;
    // Health is passed by value at the moment of the hit. Two quick hits leaving 2 and then 1 each
    // start their own wait and show row 2, then row 1.
    StartCoroutine(WaitAndSetSkeletonAnimationController(item->health));
}

engine::Routine MultipleSkeletonAnimationManagerComponent::WaitAndSetSkeletonAnimationController(
    int itemHealth) {
    co_await engine::WaitForSeconds{waitBeforeChangingSkeletonAnimationInSeconds};
    SetSkeletonAnimationController(itemHealth);
}

void MultipleSkeletonAnimationManagerComponent::SetSkeletonAnimationController(int health) {
    Item* item = OwnItem();
    for (HealthAndSkeletonAnimationController& row : healthAndAnimationControllers) {
        ISkeletonAnimationController* controller = row.skeletonAnimationController.Get();
        // The interface gives no access to a game object, hence the cast; an empty row also ends
        // up null here and is skipped.
        auto* component = dynamic_cast<engine::Component*>(controller);
        if (!component)
            continue;
        const bool shown = row.health == health;
        component->gameObject().SetActive(shown);
        if (shown && item)
            item->SetSkeletonAnimationController(controller);
    }
}

}  // namespace glimvale
