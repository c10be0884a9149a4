#pragma once

#include <map>
#include <vector>

#include "core/constants/Constants.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace engine {
class GameObject;
}

namespace glimvale {

class ParticleSystemGroup;

// The DovrasGift chest that slides onto the board at a level's start, opens and throws its
// tools. Its template holds one parent of skeletons per chest kind; Configure shows the one
// of the chest being given. The level manager moves it and listens to its skeletons.
class DovrasGiftHandler final : public engine::MonoBehaviour {
public:
    struct AnimationWithGiftType {
        Constants::DovrasGiftType giftType = Constants::DovrasGiftType::None;
        engine::Ref<engine::GameObject> skeletonAnimationParent;
    };

    std::vector<AnimationWithGiftType> animationsWithGiftTypes;
    engine::Ref<engine::GameObject> activeSkeletonAnimationParent;
    // Played as the chest lets its tools go.
    engine::Ref<ParticleSystemGroup> particles;

    DovrasGiftHandler() = default;
    // A copy is configured anew: its map is filled when it wakes.
    DovrasGiftHandler(const DovrasGiftHandler& other)
        : MonoBehaviour(other), animationsWithGiftTypes(other.animationsWithGiftTypes),
          activeSkeletonAnimationParent(other.activeSkeletonAnimationParent), particles(other.particles) {}

    // Throws std::invalid_argument for a chest kind listed twice.
    void Awake() override;
    // Shows the parent of `giftType`, hides the others; nothing is shown for an unlisted kind.
    void Configure(Constants::DovrasGiftType giftType);
    void RemapReferences(const engine::ObjectRemap& remap) override;

private:
    std::map<Constants::DovrasGiftType, engine::Ref<engine::GameObject>> _tag2SkeletonAnimationParent;
};

}  // namespace glimvale
