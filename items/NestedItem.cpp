/*
 * Sets up an item stacked in rows inside a container: it gathers the masks and animation groups
 * under its object, derives sorting orders from the row, and shows one group at a time.
 * ConfigureNestedItem has to run first, because the animation methods choose from the group list
 * it fills and do nothing while that list is empty.
 */
#include "items/NestedItem.h"

#include "items/states/BasicItemStates.h"
#include "items/states/ItemStateController.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/presentation/SpriteMask.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/skeleton/SkeletonComponent.h"

namespace glimvale {

void NestedItem::RemapReferences(const engine::ObjectRemap& remap) {
    Item::RemapReferences(remap);
    remap.Remap(shadowAnimation);
}

void NestedItem::ConfigureNestedItem(int /*x*/, int y, int maxItemsVertical) {
    _spriteMasks.clear();
    for (engine::SpriteMask* mask : GetComponentsInChildren<engine::SpriteMask>(true))
        _spriteMasks.emplace_back(mask);
    _animationGroups.clear();
    for (ISkeletonAnimationGroup* group : GetComponentsInChildren<ISkeletonAnimationGroup>(true))
        _animationGroups.emplace_back(group);

    // Descending order makes lower rows sort higher. With 5 rows, y = 1 becomes 4, so the mask
    // gets front 7 and back 6, and the sprite 6.
    const int row = descendingSortingOrder ? maxItemsVertical - y : y;
    // A row's mask covers its own sprite and stops short of the row in front of it.
    for (auto& mask : _spriteMasks) {
        mask->SetFrontSortingOrder(row + 3);
        mask->SetBackSortingOrder(row + 2);
    }
    if (auto* sprite = spriteRenderer.Get())
        sprite->SetSortingOrder(row + 2);

    // Kept by the state machine from one use to the next.
    if (auto* controller = StateController(); controller && !controller->HasState(typeid(StateItemContained)))
        controller->RegisterState<StateItemContained>();
}

void NestedItem::SetAnimations(int x, int y) {
    switch (animationSetRule) {
        case AnimationSetRules::Bottom:
            // An item with a single group still shows it in the upper rows, since
            // SetAnimationGroup turns the out-of-range 1 into 0.
            SetAnimationGroup(y == 0 ? 0 : 1);
            break;
        case AnimationSetRules::Remainder:
            // The check keeps the modulo from dividing by zero. With 3 groups, cell (2, 3) gives 5
            // % 3, so group 2.
            if (!_animationGroups.empty())
                SetAnimationGroup((x + y) % static_cast<int>(_animationGroups.size()));
            break;
        case AnimationSetRules::None:
            break;
    }
}

void NestedItem::SetAnimationGroup(int index) {
    if (_animationGroups.empty())
        return;
    if (index < 0 || index >= static_cast<int>(_animationGroups.size()))
        index = 0;
    for (int i = 0; i < static_cast<int>(_animationGroups.size()); ++i) {
        auto* group = _animationGroups[static_cast<size_t>(i)].Get();
        // The group is held by its interface, so a cast is needed to reach the object to switch.
        auto* component = dynamic_cast<engine::Component*>(group);
        if (component)
            component->gameObject().SetActive(i == index);
        if (i == index)
            SetSkeletonAnimationGroup(group);
    }
}

}  // namespace glimvale
