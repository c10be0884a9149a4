#pragma once

#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace glimvale {

class ISkeletonAnimationController;
class Item;
struct ItemTookDamageEventArgs;

// One skeletal animation per remaining health.
struct HealthAndSkeletonAnimationController {
    int health = 0;
    // On a child object of the item; the row's object is shown only while it is the item's.
    engine::Ref<ISkeletonAnimationController> skeletonAnimationController;
};

// Beside an item whose look is a different skeleton for each remaining health: a hit that
// leaves health h shows the row of h, a wait after the hit, and hides the others; the row
// becomes the item's skeleton controller. A hit that leaves 0 changes nothing (the break
// plays on the skeleton of the last hit). The item also sets the row of its health when it is
// created and when its level attributes are read.
class MultipleSkeletonAnimationManagerComponent : public engine::MonoBehaviour {
public:
    std::vector<HealthAndSkeletonAnimationController> healthAndAnimationControllers;
    float waitBeforeChangingSkeletonAnimationInSeconds = 1.0f;

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Shows the row of `health` (hiding every other) and hands its controller to the item;
    // with no row for it, all are hidden and the item keeps the controller it had.
    void SetSkeletonAnimationController(int health);

private:
    Item* OwnItem();
    void ItemTookDamageEventHandler(const ItemTookDamageEventArgs& args);
    engine::Routine WaitAndSetSkeletonAnimationController(int itemHealth);

    engine::Ref<Item> _item;
};

}  // namespace glimvale
