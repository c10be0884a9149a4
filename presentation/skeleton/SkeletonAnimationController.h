#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "presentation/ItemServices.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/engine/Object.h"
#include "platform/skeleton/SkeletonComponent.h"

namespace glimvale {

// Plays the skeleton on its own object by animation type and variant. Each type has a fixed
// track; a request is refused (idle excepted) while a higher track still plays its first
// cycle, so hopping off and flying (track 7), placing and entering the board (6) and damage
// (5) are never cut short by a tap, a fall or the creation. A finished one-shot clears its
// track, so it blocks nothing afterwards. Requests the skeleton cannot serve (a type without
// variants, a variant outside the list, a name the skeleton lacks) are refused the same way:
// nothing starts and the waiting routines go on at once.
//
// The scene's and the interface's skeletons are played alike; the two final classes below
// only say which skeleton they drive.
class SkeletonTrackController : public engine::MonoBehaviour, public ISkeletonAnimationController {
public:
    static constexpr int TypeCount = 12;
    static constexpr int NoTrack = -1;

    // Template row: the animations of one type, by variant number.
    struct AnimationReference {
        std::vector<std::string> animationVariants;
        AnimationType tag = AnimationType::Creation;
    };
    // Template; a later row with the same tag replaces an earlier one.
    std::vector<AnimationReference> animationReferences;

    static int TrackOf(AnimationType type);

    // None when refused.
    skeleton::TrackEntryRef SetAnimation(AnimationType type, bool loop, int index);
    // Some track above `track` holds an entry that has not finished its first cycle.
    bool HasPlayingAnimationOnAHigherTrack(int track) const;

    void PlayCreationAnimation(bool skipToEnd, std::function<void()> onEndAction) override;
    void PlayIdleAnimation(float timeScaleRandomizerOffset) override;
    void PlayTapAnimation(int index) override;
    void PlayDamageAnimation(int index) override;
    void PlayPlaceAnimation(int index) override;
    void PlayEnterBoardAnimation(int index) override;
    void PlayFlyAnimation() override;
    engine::Routine PlayFallAnimationsRoutine(int index) override;
    void StopFallLoopAnimation() override;
    engine::Routine PlayHopOffAnimationRoutine(float timeScale) override;
    engine::Routine PlayAndWaitForDetonationAnimation() override;
    void StopAnimation(AnimationType type) override;
    // Jumps the track's entry to its end and clears the track.
    void StopAnimation(int trackIndex);
    void SetInitialAnimationState(int itemCurrentHealth) override;
    void Initialize(bool overwrite) override;
    // Ends once the entry completed, ended, was interrupted or disposed (at once for none),
    // then runs `onEndAction` when given.
    static engine::Routine WaitForAnimationEnd(skeleton::TrackEntryRef entry,
                                               std::function<void()> onEndAction);

    skeleton::TrackEntryRef idleAnimationEntry() const { return _idleAnimationEntry; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    SkeletonTrackController() = default;
    // A copy has the template's rows; it finds its own skeleton when it wakes.
    SkeletonTrackController(const SkeletonTrackController& other);
    virtual skeleton::SkeletonComponent* FindSkeleton() = 0;

private:
    void BuildVariantTable();
    skeleton::AnimationState* State() const;

    // By type: the variants' names.
    std::array<std::vector<std::string>, TypeCount> _tag2AnimationVariants;
    skeleton::TrackEntryRef _idleAnimationEntry;
    engine::Ref<skeleton::SkeletonComponent> _skeleton;
};

// A board item's skeleton in the scene.
class SkeletonAnimationController final : public SkeletonTrackController {
public:
    SkeletonAnimationController() = default;
    SkeletonAnimationController(const SkeletonAnimationController&) = default;

protected:
    skeleton::SkeletonComponent* FindSkeleton() override;
};

// A skeleton shown in an interface canvas.
class SkeletonGraphicsController final : public SkeletonTrackController {
public:
    SkeletonGraphicsController() = default;
    SkeletonGraphicsController(const SkeletonGraphicsController&) = default;

protected:
    skeleton::SkeletonComponent* FindSkeleton() override;
};

}  // namespace glimvale
