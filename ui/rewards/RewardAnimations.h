#pragma once

// Reward motions: a collected event item jumping into its counter (EventItemJumpAnimation)
// and a gift box that opens and lets its rewards out (GiftBoxOpenAnimationController).

#include <vector>

#include "core/constants/Constants.h"
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace engine {
class GameObject;
class Image;
class Transform;
}  // namespace engine

namespace skeleton {
class SkeletonGraphic;
}

namespace glimvale {

// The item appears at startPos, fades in, squashes and stretches, and on the stretch jumps
// (one arc of jumpPower) to endPos in its parent's space, where it disappears and the counter
// (eventObject) gives a punch of its scale. EventItemJump(itemType) is raised as the jump
// starts. The whole motion lasts about wholeAnimationDuration, which callers wait for.
class EventItemJumpAnimation final : public engine::MonoBehaviour {
public:
    // Template values.
    engine::Vector2 startPos{};
    engine::Vector2 endPos{0.0f, 200.0f};
    engine::Ref<engine::GameObject> eventObject;
    Constants::ItemType itemType = Constants::ItemType::None;
    float fadeOutDurationInSeconds = 0.1f;
    engine::Ref<engine::Transform> itemRect;
    engine::Ref<engine::Image> itemImage;
    float jumpPower = 120.0f;
    float jumpDurationInSeconds = 0.6f;
    float eventObjectMinScale = 1.2f;
    float eventObjectAnimationDurationInSeconds = 0.3f;
    float wholeAnimationDuration = 1.25f;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    void OnDisable() override;

    void DoAnimation();
    bool IsPlaying() const { return _sequence.IsActive() || _jump.IsActive(); }

private:
    void StartJump();

    tween::Sequence _sequence;
    tween::Tween _jump;
};

// Each time it is enabled: the box's skeletons play their "Background" and "Foreground"
// animations (and the foreground's loops), and after animationStartDelayInSeconds the reward
// objects, shrunk at the box, move out together to where they stand in the layout, growing
// back as they go, and then float towards the box and back for ever. Each object raises
// ShowRewardAfterOpenChest as it sets out and OpenChestAnimationCompleted as it arrives: the
// events are per object and only sound, so nothing may grant a reward on them. An object that
// stands on the box has no direction to float in and stays still.
class GiftBoxOpenAnimationController final : public engine::MonoBehaviour {
public:
    // Template values.
    float animationStartDelayInSeconds = 0.3f;
    float animationDurationInSeconds = 0.6f;
    float delayBetweenObjectsInSeconds = 0.1f;
    engine::Ref<engine::Transform> giftBox;
    float objectIdleAnimationDurationInSeconds = 1.2f;
    float objectIdleAnimationMoveOffset = 12.0f;
    float objectMinScale = 0.2f;
    std::vector<engine::Ref<engine::GameObject>> objectsToAnimate;
    engine::Ref<skeleton::SkeletonGraphic> backgroundBoxSkeletonGraphic;
    engine::Ref<skeleton::SkeletonGraphic> foregroundBoxSkeletonGraphic;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    void OnEnable() override;
    void OnDisable() override;

    bool IsOpening() const { return _sequence.IsActive(); }

private:
    struct Placement {
        engine::Vector3 position;
        engine::Vector3 scale;
    };
    void Reset();
    void PlaySkeletons();
    void PlaceAtBox();
    tween::Tween MoveOut(engine::GameObject& object, const Placement& placement);
    void Float(engine::GameObject& object);

    // Where each object stands in the layout, taken the first time the box opens.
    std::vector<Placement> _placements;
    tween::Sequence _sequence;
};

}  // namespace glimvale
