#pragma once

#include <vector>

#include "items/Item.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Fwd.h"

namespace skeleton {
class SkeletonAnimation;
}

namespace glimvale {

// An item that lives inside a container blocker, one per row of it. It sorts by its row so
// the rows overlap the right way, shows one of its skeleton animation groups, and waits in
// the contained state until the container breaks it.
class NestedItem : public Item {
public:
    enum class AnimationSetRules : int {
        None = 0,
        Remainder = 1,  // group (x + y) modulo the number of groups
        Bottom = 2,     // group 0 in row 0, group 1 above
    };

    // Template values.
    bool variousTouchAnim = false;  // read by the container when it plays touch animations
    // Sorting counts from the container's top row instead of its bottom row.
    bool descendingSortingOrder = false;
    AnimationSetRules animationSetRule = AnimationSetRules::None;
    engine::Ref<skeleton::SkeletonAnimation> shadowAnimation;

    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Called by the container for each nested item with its row and the container's number of
    // rows (`x` is not used): sorts the masks and the sprite by the row and registers the
    // contained state. Once per use of the item: a second call fails as a second
    // registration.
    void ConfigureNestedItem(int x, int y, int maxItemsVertical);
    // Shows the group the animation rule picks for the cell.
    void SetAnimations(int x, int y);
    // Shows group `index` (0 for an index past the last group) and hides the others.
    void SetAnimationGroup(int index);

    const std::vector<engine::Ref<ISkeletonAnimationGroup>>& AnimationGroups() const {
        return _animationGroups;
    }

private:
    std::vector<engine::Ref<engine::SpriteMask>> _spriteMasks;
    std::vector<engine::Ref<ISkeletonAnimationGroup>> _animationGroups;
};

}  // namespace glimvale
