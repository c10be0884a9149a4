#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "presentation/ItemServices.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/SkeletonComponent.h"

namespace glimvale {

// Plays animations by name on every scene skeleton of one visual at once (its sub-skeletons:
// the group's object and everything below it, each holding only some of the visual's
// animations). A sub-skeleton with nothing left to play is switched off, keeping its last pose.
// When one sub-skeleton finishes a one-shot on a track, the one-shots of the others on that
// track end with it.
//
// Sequences play each variant to its end before the next replaces it. A random loop or a
// sequence ends when its sub-skeleton goes away, and a random loop with fewer than one
// variant never starts.
class SkeletonAnimationGroup final : public engine::MonoBehaviour, public ISkeletonAnimationGroup {
public:
    static constexpr float NoAnimation = -1.0f;

    // Template: the numbered variants of a sequence and of a random loop.
    int consequentAnimationCount = 0;
    int loopingAnimationCount = 0;

    SkeletonAnimationGroup() = default;
    // A copy has the template's counts; it gathers its own sub-skeletons when it wakes.
    SkeletonAnimationGroup(const SkeletonAnimationGroup& other);

    float PlayAnimations(const std::string& animationName, int trackIndex, bool loop, float timeScale,
                         float loopDelay) override;
    void PlayLoopingAnimations(const std::string& animationNamePrefix, int trackIndex,
                               float timeScaleLowerBound, float timeScaleUpperBound, float delayLowerBound,
                               float delayUpperBound) override;
    void PlayConsequentAnimations(const std::string& animationNamePrefix, int trackIndex,
                                  float timeScaleLowerBound, float timeScaleUpperBound,
                                  float delayLowerBound, float delayUpperBound) override;
    void LoopInTheMiddle(const std::string& animationNamePrefix, int trackIndex, float timeScaleLowerBound,
                         float timeScaleUpperBound, float delayLowerBound, float delayUpperBound) override;
    void CheckStart() override;
    // Shows the end pose of the animation on the first sub-skeleton that has it.
    bool FindAndApplyAnimation(std::string_view animationName);
    void ClearStates() override;
    void SetupPose();
    void DisableSkeletonAnimations();

    std::span<const engine::Ref<skeleton::SkeletonAnimation>> subAnimations() const { return _subAnimations; }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    using Sub = engine::Ref<skeleton::SkeletonAnimation>;

    // Starts the named animation on the sub-skeleton when it has it; the animation's length,
    // or NoAnimation.
    float PlayStep(skeleton::SkeletonAnimation& sub, std::string_view name, int trackIndex, bool loop,
                   float timeScale, float loopDelay);
    void OnSubAnimationComplete(skeleton::TrackEntry& entry);
    static bool HoldsAnyEntry(const skeleton::SkeletonAnimation& sub);

    engine::Routine RandomLoopRoutine(Sub sub, std::string prefix, int trackIndex, float timeScaleLower,
                                      float timeScaleUpper, float delayLower, float delayUpper);
    // Variants 1 to `count` in order, each to its end; the last loops when `loopLast`, else the
    // sub-skeleton is switched off after it.
    engine::Routine SequenceRoutine(Sub sub, std::string prefix, int trackIndex, int count, bool loopLast);

    std::vector<Sub> _subAnimations;
    std::vector<skeleton::ListenerId> _completionListeners;  // by sub-skeleton
    float _maxAnimationDuration = NoAnimation;
};

}  // namespace glimvale
