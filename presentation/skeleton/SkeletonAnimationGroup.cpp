/*
 * Spreads one request over a set of sub-skeletons gathered in Awake, where each also gets a
 * completion listener. PlayStep switches a sub-skeleton on and starts a named animation on it;
 * OnSubAnimationComplete clears one-shots and switches off those left without an entry. Sequences
 * and random loops run as one coroutine per sub-skeleton, so each keeps its own pace. As the set
 * is gathered once, children added later take no part.
 */
#include "presentation/skeleton/SkeletonAnimationGroup.h"

#include <algorithm>
#include <utility>

#include "platform/engine/GameObject.h"
#include "presentation/skeleton/AnimationName.h"
#include "presentation/skeleton/AnimationRandom.h"

namespace glimvale {
namespace {

// Late enough for any animation's end pose.
constexpr float PoseTime = 99.0f;

}  // namespace

SkeletonAnimationGroup::SkeletonAnimationGroup(const SkeletonAnimationGroup& other)
    : engine::MonoBehaviour(other),
      consequentAnimationCount(other.consequentAnimationCount),
      loopingAnimationCount(other.loopingAnimationCount) {}

void SkeletonAnimationGroup::Awake() {
    for (skeleton::SkeletonAnimation* sub : GetComponentsInChildren<skeleton::SkeletonAnimation>(true)) {
        _subAnimations.emplace_back(sub);
        // The listener captures this, so OnDestroy has to remove it. Both lists grow together, and
        // an index means the same sub-skeleton in each.
        _completionListeners.push_back(sub->animationState().On(
            skeleton::TrackEventType::Complete, [this](skeleton::TrackEntry& entry) { OnSubAnimationComplete(entry); }));
    }
}

void SkeletonAnimationGroup::OnDestroy() {
    for (std::size_t index = 0; index < _subAnimations.size(); ++index)
        if (skeleton::SkeletonAnimation* sub = _subAnimations[index].Get())
            sub->animationState().RemoveListener(_completionListeners[index]);
    _completionListeners.clear();
}

void SkeletonAnimationGroup::OnEnable() {
    DisableSkeletonAnimations();
    _maxAnimationDuration = 0.0f;
}

// An entry counts even when it has finished, so a one-shot has to be cleared from its track before
// its sub-skeleton can be found idle.
bool SkeletonAnimationGroup::HoldsAnyEntry(const skeleton::SkeletonAnimation& sub) {
    const skeleton::AnimationState& state = sub.animationState();
    for (int track = 0; track < state.trackCount(); ++track)
        if (state.GetCurrent(track))
            return true;
    return false;
}

void SkeletonAnimationGroup::OnSubAnimationComplete(skeleton::TrackEntry& entry) {
    // Read before the loop, since clearing a track can dispose the very entry passed in.
    const int track = entry.trackIndex();
    for (const Sub& handle : _subAnimations) {
        skeleton::SkeletonAnimation* sub = handle.Get();
        if (!sub)
            continue;
        skeleton::AnimationState& state = sub->animationState();
        const skeleton::TrackEntryRef current = state.GetCurrent(track);
        if (!current)
            continue;
        // This reaches one-shots that are still running: with clips of 0.5 s and 1 s on the same
        // track, both are cleared at 0.5 s. Loops stay.
        if (!current->loop())
            state.ClearTrack(track);
        if (!HoldsAnyEntry(*sub))
            sub->SetEnabled(false);
    }
}

float SkeletonAnimationGroup::PlayStep(skeleton::SkeletonAnimation& sub, std::string_view name, int trackIndex,
                                       bool loop, float timeScale, float loopDelay) {
    const auto& data = sub.skeletonData();
    const skeleton::Animation* animation = data ? data->FindAnimation(name) : nullptr;
    if (!animation)
        return NoAnimation;
    skeleton::AnimationState& state = sub.animationState();
    // Empties all tracks, not just trackIndex, so nothing earlier blends with the new animation. A
    // name the sub-skeleton lacks has returned above, leaving whatever it was playing.
    state.ClearTracks();
    sub.SetEnabled(true);
    skeleton::TrackEntryRef entry = state.SetAnimation(trackIndex, *animation, loop);
    entry->SetTimeScale(timeScale);
    entry->SetDelay(loopDelay);
    return entry->animationEnd();
}

float SkeletonAnimationGroup::PlayAnimations(const std::string& animationName, int trackIndex, bool loop,
                                             float timeScale, float loopDelay) {
    // Begins below any real length, so lengths of 0.8 and 1.2 s with one sub-skeleton lacking the
    // name give 1.2, and -1 is left only when none has it.
    _maxAnimationDuration = NoAnimation;
    for (const Sub& handle : _subAnimations)
        if (skeleton::SkeletonAnimation* sub = handle.Get())
            _maxAnimationDuration =
                std::max(_maxAnimationDuration, PlayStep(*sub, animationName, trackIndex, loop, timeScale, loopDelay));
    return _maxAnimationDuration;
}

void SkeletonAnimationGroup::PlayLoopingAnimations(const std::string& animationNamePrefix, int trackIndex,
                                                   float timeScaleLowerBound, float timeScaleUpperBound,
                                                   float delayLowerBound, float delayUpperBound) {
    // Fewer than one variant leaves nothing to draw from.
    if (loopingAnimationCount < 1)
        return;
    for (const Sub& sub : _subAnimations)
        StartCoroutine(RandomLoopRoutine(sub, animationNamePrefix, trackIndex, timeScaleLowerBound,
                                         timeScaleUpperBound, delayLowerBound, delayUpperBound));
}

void SkeletonAnimationGroup::PlayConsequentAnimations(const std::string& animationNamePrefix, int trackIndex,
                                                      float, float, float, float) {
    for (const Sub& sub : _subAnimations)
        StartCoroutine(SequenceRoutine(sub, animationNamePrefix, trackIndex, consequentAnimationCount, false));
}

void SkeletonAnimationGroup::LoopInTheMiddle(const std::string& animationNamePrefix, int trackIndex, float, float,
                                             float, float) {
    // With a count of 3, variants 1 and 2 play once and 3 loops. A count of 0 is raised to 1, so
    // variant 1 loops.
    for (const Sub& sub : _subAnimations)
        StartCoroutine(
            SequenceRoutine(sub, animationNamePrefix, trackIndex, std::max(consequentAnimationCount, 1), true));
}

// The prefix is taken by value because the routine outlives the call that started it. Each round
// draws a new delay, variant and speed, and a variant the skeleton lacks ends the loop for good.
engine::Routine SkeletonAnimationGroup::RandomLoopRoutine(Sub sub, std::string prefix, int trackIndex,
                                                          float timeScaleLower, float timeScaleUpper,
                                                          float delayLower, float delayUpper) {
    for (;;) {
        co_await engine::WaitForSeconds{AnimationRandom::Range(delayLower, delayUpper)};
        // Resolved again after the wait, during which the sub-skeleton may have been destroyed.
        skeleton::SkeletonAnimation* live = sub.Get();
        if (!live || !live->skeletonData())
            co_return;
        const AnimationName name(prefix, AnimationRandom::RangeInclusive(1, loopingAnimationCount));
        const skeleton::Animation* animation = live->skeletonData()->FindAnimation(name.view());
        if (!animation)
            co_return;
        live->SetEnabled(true);
        // Unlike PlayStep, this leaves the other tracks alone.
        live->animationState()
            .SetAnimation(trackIndex, *animation, false)
            ->SetTimeScale(AnimationRandom::Range(timeScaleLower, timeScaleUpper));
        co_await engine::WaitForSeconds{animation->duration()};
    }
}

engine::Routine SkeletonAnimationGroup::SequenceRoutine(Sub sub, std::string prefix, int trackIndex, int count,
                                                        bool loopLast) {
    // A missing variant gives -1 and so no wait: with 2 missing out of 3, variant 3 follows 1
    // directly.
    for (int variant = 1; variant <= count; ++variant) {
        skeleton::SkeletonAnimation* live = sub.Get();
        if (!live)
            co_return;
        const bool looping = loopLast && variant == count;
        const float length = PlayStep(*live, AnimationName(prefix, variant).view(), trackIndex, looping, 1.0f, 0.0f);
        if (looping)
            co_return;
        // Each variant plays out before the next replaces it.
        if (length > 0.0f)
            co_await engine::WaitForSeconds{length};
    }
    // Reached at once when count is 0, so an empty sequence just switches the sub-skeleton off.
    if (skeleton::SkeletonAnimation* live = sub.Get())
        live->SetEnabled(false);
}

void SkeletonAnimationGroup::CheckStart() {
    const IItemHealth* item = GetComponentInParent<IItemHealth>(true);
    if (!item)
        return;
    const int health = item->CurrentHealth();
    // At health 2 this looks for damage 3 first and falls back to touch 2.
    if (!FindAndApplyAnimation(AnimationName("damage", health + 1).view()))
        FindAndApplyAnimation(AnimationName("touch", health).view());
}

bool SkeletonAnimationGroup::FindAndApplyAnimation(std::string_view animationName) {
    for (const Sub& handle : _subAnimations) {
        skeleton::SkeletonAnimation* sub = handle.Get();
        if (!sub || !sub->skeletonData())
            continue;
        const skeleton::Animation* animation = sub->skeletonData()->FindAnimation(animationName);
        if (!animation)
            continue;
        // The pose is put straight on the skeleton without a track entry, and the sub-skeleton is
        // switched off again to keep it.
        sub->SetEnabled(true);
        sub->skeleton().ApplyAnimation(*animation, PoseTime, false);
        sub->SetEnabled(false);
        return true;
    }
    return false;
}

void SkeletonAnimationGroup::ClearStates() {
    for (const Sub& handle : _subAnimations)
        if (skeleton::SkeletonAnimation* sub = handle.Get()) {
            // Switched on for the rebuild, then left off until something is played on it.
            sub->SetEnabled(true);
            sub->Initialize(true);
            sub->SetEnabled(false);
        }
}

void SkeletonAnimationGroup::SetupPose() {
    for (const Sub& handle : _subAnimations)
        if (skeleton::SkeletonAnimation* sub = handle.Get())
            sub->skeleton().SetToSetupPose();
}

// Spares those holding an entry, so enabling the group does not stop an animation already given.
void SkeletonAnimationGroup::DisableSkeletonAnimations() {
    for (const Sub& handle : _subAnimations)
        if (skeleton::SkeletonAnimation* sub = handle.Get(); sub && !HoldsAnyEntry(*sub))
            sub->SetEnabled(false);
}

}  // namespace glimvale
