#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace skeleton {
class SkeletonAnimation;
}

namespace glimvale {

class IParticleSystemGroup;

// The pooled object that plays a combo's animation (Constants::ObjectType RocketBombAnimation
// to SuperMegaSpinnerAnimation): a skeleton among its children whose animation "combo" the
// tool manager plays once, with optional particles at its start and at its moment of impact.
// Main thread only.
class ComboAnimation final : public engine::MonoBehaviour {
public:
    static constexpr const char* ComboAnimationName = "combo";
    static constexpr int ComboTrack = 1;

    // Template values.
    engine::Ref<IParticleSystemGroup> creationParticles;
    engine::Ref<IParticleSystemGroup> detonateParticles;

    void Awake() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // None when the template carries no skeleton.
    skeleton::SkeletonAnimation* Skeleton() const { return _skeletonAnimation.Get(); }
    // The skeleton at its first scale and pose, playing "combo" from its start, not looping.
    void ResetAnimation();

private:
    engine::Ref<skeleton::SkeletonAnimation> _skeletonAnimation;
    engine::Vector3 _originalSkeletonAnimationScale{1.0f, 1.0f, 1.0f};
};

}  // namespace glimvale
