/*
 * Finds the skeleton once on waking and remembers its scale, so that ResetAnimation can rewind the
 * same object for each use; without a skeleton the reset does nothing.
 */
#include "tools/ComboAnimation.h"

#include "presentation/ItemServices.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/skeleton/SkeletonComponent.h"

namespace glimvale {

void ComboAnimation::Awake() {
    _skeletonAnimation = GetComponentInChildren<skeleton::SkeletonAnimation>(true);
    if (auto* look = _skeletonAnimation.Get())
        _originalSkeletonAnimationScale = look->transform().localScale();
}

void ComboAnimation::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(creationParticles);
    remap.Remap(detonateParticles);
}

void ComboAnimation::ResetAnimation() {
    auto* look = _skeletonAnimation.Get();
    if (!look)
        return;
    look->transform().SetLocalScale(_originalSkeletonAnimationScale);
    // Rebuilding and clearing come before SetAnimation, which would otherwise lose its new track.
    look->Initialize(true);
    look->animationState().ClearTracks();
    // A skeleton without the "combo" animation is still reset, but plays nothing.
    const auto& data = look->skeletonData();
    if (data && data->FindAnimation(ComboAnimationName))
        look->animationState().SetAnimation(ComboTrack, ComboAnimationName, false);
}

}  // namespace glimvale
