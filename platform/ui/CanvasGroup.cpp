/*
 * Climbs from a transform through its parents and folds the enabled groups it meets into one
 * answer: a product for alpha, a logical and for the two switches.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace engine {

namespace {

// Calls visit(group) for the enabled groups from `transform` up, stopping after one that
// ignores the groups above it.
template <class Visit>
void ForEachGroupUp(const Transform& transform, Visit&& visit) {
    for (const Transform* up = &transform; up; up = up->parent()) {
        const auto* group = up->gameObject().GetComponent<CanvasGroup>();
        // A disabled group is passed over whole, so its ignoreParentGroups does not stop the climb
        // either.
        if (!group || !group->enabled())
            continue;
        visit(*group);
        if (group->ignoreParentGroups)
            return;
    }
}

}  // namespace

// An alpha of 0.5 inside another 0.5 gives 0.25; with no enabled group it stays 1.
float CanvasGroup::AlphaOf(const Transform& transform) {
    float alpha = 1.0f;
    ForEachGroupUp(transform, [&](const CanvasGroup& group) { alpha *= group.alpha; });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const Transform& transform) {
    bool allows = true;
    ForEachGroupUp(transform, [&](const CanvasGroup& group) { allows = allows && group.interactable; });
    return allows;
}

bool CanvasGroup::BlocksRaycastsAt(const Transform& transform) {
    bool blocks = true;
    ForEachGroupUp(transform, [&](const CanvasGroup& group) { blocks = blocks && group.blocksRaycasts; });
    return blocks;
}

}  // namespace engine
