/*
 * Turns requests by animation type into entries on the tracks of one skeleton. Awake copies the
 * template rows into a table by type and finds the skeleton; after that the play methods go
 * through SetAnimation, which looks up the variant's name, finds the animation and checks the
 * higher tracks before it starts anything. Routines that must wait hand the entry to
 * WaitForAnimationEnd, which polls it. The animation state is reached through State(), whose null
 * means there is nothing to play on.
 */
#include "presentation/skeleton/SkeletonAnimationController.h"

#include <memory>
#include <utility>

#include "platform/engine/GameObject.h"
#include "presentation/skeleton/AnimationRandom.h"

namespace glimvale {
namespace {

using AnimationType = ISkeletonAnimationController::AnimationType;

// Types on the same track replace each other, since only higher tracks can refuse a request. The
// array starts as zeros, so a type added without a row here would land on track 0 with Creation;
// TypeCount has to grow with it.
constexpr std::array<int, SkeletonTrackController::TypeCount> Type2Track = [] {
    std::array<int, SkeletonTrackController::TypeCount> tracks{};
    auto set = [&](AnimationType type, int track) { tracks[static_cast<std::size_t>(type)] = track; };
    set(AnimationType::Creation, 0);
    set(AnimationType::Idle, 1);
    set(AnimationType::Destroy, 1);
    set(AnimationType::Detonate, 1);
    set(AnimationType::Tap, 2);
    set(AnimationType::FallStart, 3);
    set(AnimationType::Fall, 3);
    set(AnimationType::Damage, 5);
    set(AnimationType::Place, 6);
    set(AnimationType::EnterBoard, 6);
    set(AnimationType::HopOff, 7);
    set(AnimationType::Fly, 7);
    return tracks;
}();

std::size_t Slot(AnimationType type) {
    return static_cast<std::size_t>(type);
}

// Has to hold before Slot() is used as an index: a tag is an enum that can carry a number outside
// the table.
bool IsKnown(AnimationType type) {
    const int value = static_cast<int>(type);
    return value >= 0 && value < SkeletonTrackController::TypeCount;
}

}  // namespace

SkeletonTrackController::SkeletonTrackController(const SkeletonTrackController& other)
    : engine::MonoBehaviour(other), animationReferences(other.animationReferences) {}

int SkeletonTrackController::TrackOf(AnimationType type) {
    return IsKnown(type) ? Type2Track[Slot(type)] : NoTrack;
}

void SkeletonTrackController::Awake() {
    BuildVariantTable();
    _skeleton = FindSkeleton();
}

// Copies the names, so rows changed after Awake have no effect on what plays.
void SkeletonTrackController::BuildVariantTable() {
    for (auto& variants : _tag2AnimationVariants)
        variants.clear();
    for (const AnimationReference& row : animationReferences)
        if (IsKnown(row.tag))
            _tag2AnimationVariants[Slot(row.tag)] = row.animationVariants;
}

void SkeletonTrackController::Start() {
    skeleton::AnimationState* state = State();
    if (!state)
        return;
    // A finished one-shot leaves its track, so it blocks the lower tracks no longer; the
    // state does it itself, so a pooled item's first start allocates no listener.
    state->SetClearsCompletedOneShots(true);
}

void SkeletonTrackController::OnDestroy() {
    if (skeleton::AnimationState* state = State())
        state->SetClearsCompletedOneShots(false);
}

// Asked anew on each use, because the skeleton may be gone or have no data; callers take null as
// nothing to do.
skeleton::AnimationState* SkeletonTrackController::State() const {
    skeleton::SkeletonComponent* component = _skeleton.Get();
    if (!component || !component->skeletonData())
        return nullptr;
    return &component->animationState();
}

// Starts one above the given track, so a tap on track 2 is held back by a damage on 5 but not by
// an earlier tap. A loop counts only until its first cycle is complete.
bool SkeletonTrackController::HasPlayingAnimationOnAHigherTrack(int track) const {
    const skeleton::AnimationState* state = State();
    if (!state)
        return false;
    for (int higher = track + 1; higher < state->trackCount(); ++higher)
        if (const skeleton::TrackEntryRef entry = state->GetCurrent(higher); entry && !entry->IsComplete())
            return true;
    return false;
}

skeleton::TrackEntryRef SkeletonTrackController::SetAnimation(AnimationType type, bool loop, int index) {
    if (!IsKnown(type))
        return nullptr;
    const std::vector<std::string>& variants = _tag2AnimationVariants[Slot(type)];
    if (variants.empty() || index < 0 || static_cast<std::size_t>(index) >= variants.size())
        return nullptr;
    skeleton::AnimationState* state = State();
    if (!state)
        return nullptr;
    const skeleton::Animation* animation = _skeleton->skeletonData()->FindAnimation(variants[static_cast<std::size_t>(index)]);
    if (!animation)
        return nullptr;
    const int track = TrackOf(type);
    // Idle may start beneath a busy higher track. Any other type is dropped, not queued, so a
    // caller that still wants it has to ask again.
    if (type != AnimationType::Idle && HasPlayingAnimationOnAHigherTrack(track))
        return nullptr;
    return state->SetAnimation(track, *animation, loop);
}

void SkeletonTrackController::PlayCreationAnimation(bool skipToEnd, std::function<void()> onEndAction) {
    skeleton::TrackEntryRef entry = SetAnimation(AnimationType::Creation, false, 0);
    if (!entry)
        return;
    if (skipToEnd)
        entry->SetTrackTime(entry->animationEnd());
    StartCoroutine(WaitForAnimationEnd(std::move(entry), std::move(onEndAction)));
}

void SkeletonTrackController::PlayIdleAnimation(float timeScaleRandomizerOffset) {
    // The handle is replaced even by a refusal, which leaves it empty. An offset of 0.2 draws a
    // speed between 0.8 and 1.2, so idles started together drift apart.
    _idleAnimationEntry = SetAnimation(AnimationType::Idle, true, 0);
    if (_idleAnimationEntry)
        _idleAnimationEntry->SetTimeScale(
            AnimationRandom::Range(1.0f - timeScaleRandomizerOffset, 1.0f + timeScaleRandomizerOffset));
}

void SkeletonTrackController::PlayTapAnimation(int index) {
    SetAnimation(AnimationType::Tap, false, index);
}

void SkeletonTrackController::PlayDamageAnimation(int index) {
    SetAnimation(AnimationType::Damage, false, index);
}

void SkeletonTrackController::PlayPlaceAnimation(int index) {
    SetAnimation(AnimationType::Place, false, index);
}

void SkeletonTrackController::PlayEnterBoardAnimation(int index) {
    SetAnimation(AnimationType::EnterBoard, false, index);
}

void SkeletonTrackController::PlayFlyAnimation() {
    SetAnimation(AnimationType::Fly, true, 0);
}

engine::Routine SkeletonTrackController::PlayFallAnimationsRoutine(int index) {
    // The component can be destroyed while the start animation plays, so after the wait it is
    // reached through self and not through the raw pointer. A refused start goes straight to the
    // loop, which uses the same track 3.
    engine::Ref<SkeletonTrackController> self = this;
    if (skeleton::TrackEntryRef start = SetAnimation(AnimationType::FallStart, false, index))
        co_await WaitForAnimationEnd(std::move(start), {});
    if (SkeletonTrackController* controller = self.Get())
        controller->SetAnimation(AnimationType::Fall, true, index);
}

void SkeletonTrackController::StopFallLoopAnimation() {
    StopAnimation(AnimationType::Fall);
}

engine::Routine SkeletonTrackController::PlayHopOffAnimationRoutine(float timeScale) {
    skeleton::TrackEntryRef entry = SetAnimation(AnimationType::HopOff, false, 0);
    if (!entry)
        co_return;
    // The wait follows the entry, not a clock, so a 1 s hop at scale 2 ends after 0.5 s.
    entry->SetTimeScale(timeScale);
    co_await WaitForAnimationEnd(std::move(entry), {});
}

engine::Routine SkeletonTrackController::PlayAndWaitForDetonationAnimation() {
    if (skeleton::TrackEntryRef entry = SetAnimation(AnimationType::Detonate, false, 0))
        co_await WaitForAnimationEnd(std::move(entry), {});
}

// Works on the whole track: stopping Fall also ends a FallStart, as both use track 3.
void SkeletonTrackController::StopAnimation(AnimationType type) {
    if (const int track = TrackOf(type); track != NoTrack)
        StopAnimation(track);
}

void SkeletonTrackController::StopAnimation(int trackIndex) {
    skeleton::AnimationState* state = State();
    if (!state || trackIndex < 0 || trackIndex >= state->trackCount())
        return;
    if (skeleton::TrackEntryRef entry = state->GetCurrent(trackIndex)) {
        entry->SetTrackTime(entry->animationEnd());
        // The track keeps the pose it shows last: the end's, not the frame's before the stop.
        if (skeleton::SkeletonComponent* shown = _skeleton.Get())
            shown->skeleton().ApplyAnimation(entry->animation(), entry->animationEnd(), entry->loop(), trackIndex);
        // Cleared last, because the pose above is taken from the entry and clearing disposes it.
        state->ClearTrack(trackIndex);
    }
}

// Health picks the tap variant one below it: at 3 the third variant, index 2, is put at its end.
void SkeletonTrackController::SetInitialAnimationState(int itemCurrentHealth) {
    // Health 0 asks for variant -1: refused like any variant outside the list.
    if (skeleton::TrackEntryRef entry = SetAnimation(AnimationType::Tap, false, itemCurrentHealth - 1))
        entry->SetTrackTime(entry->animationEnd());
}

void SkeletonTrackController::Initialize(bool overwrite) {
    if (skeleton::SkeletonComponent* component = _skeleton.Get())
        component->Initialize(overwrite);
}

// Static and fed by value, so the wait keeps its own entry handle and callback and needs no
// controller.
engine::Routine SkeletonTrackController::WaitForAnimationEnd(skeleton::TrackEntryRef entry,
                                                             std::function<void()> onEndAction) {
    // Polled rather than listened for, so a wait adds no listener to the entry: it has ended
    // once it is complete, or gone (replaced, cleared or interrupted, which disposes it).
    const skeleton::TrackEntryRef* waited = &entry;
    // The lambda points at the parameter, which lives in the coroutine frame for as long as the
    // wait is suspended.
    if (entry)
        co_await engine::WaitUntil{[waited] {
            const skeleton::TrackEntry* live = waited->Get();
            return !live || live->IsComplete();
        }};
    if (onEndAction)
        onEndAction();
}

skeleton::SkeletonComponent* SkeletonAnimationController::FindSkeleton() {
    return GetComponent<skeleton::SkeletonAnimation>();
}

skeleton::SkeletonComponent* SkeletonGraphicsController::FindSkeleton() {
    return GetComponent<skeleton::SkeletonGraphic>();
}

}  // namespace glimvale
