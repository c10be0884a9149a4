/*
 * Shows one chest out of several by switching their parent objects on and off. Awake turns the
 * listed entries into a map by kind, and Configure walks that map, so before Awake it shows
 * nothing. References are remapped in the list but not in the map, so a remap has to come before
 * Awake.
 */
#include "level/DovrasGiftHandler.h"

#include <stdexcept>

#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "presentation/effects/ParticleSystemGroup.h"

namespace glimvale {

void DovrasGiftHandler::RemapReferences(const engine::ObjectRemap& remap) {
    for (AnimationWithGiftType& entry : animationsWithGiftTypes)
        remap.Remap(entry.skeletonAnimationParent);
    remap.Remap(activeSkeletonAnimationParent);
    remap.Remap(particles);
}

void DovrasGiftHandler::Awake() {
    _tag2SkeletonAnimationParent.clear();
    for (const AnimationWithGiftType& entry : animationsWithGiftTypes)
        if (!_tag2SkeletonAnimationParent.emplace(entry.giftType, entry.skeletonAnimationParent).second)
            throw std::invalid_argument(engine::Format("The gift chest lists the chest {0} twice",
                                                       Constants::ToString(entry.giftType)));
}

void DovrasGiftHandler::Configure(Constants::DovrasGiftType giftType) {
    // Cleared first, so that an unlisted kind, or one whose parent is gone, leaves null here and
    // not the previous chest.
    activeSkeletonAnimationParent = nullptr;
    for (const auto& [kind, parent] : _tag2SkeletonAnimationParent) {
        engine::GameObject* object = parent.Get();
        if (!object)
            continue;
        object->SetActive(kind == giftType);
        if (kind == giftType)
            activeSkeletonAnimationParent = object;
    }
}

}  // namespace glimvale
