/*
 * Plays the mascot's animations on a single skeleton track in answer to level events. A coroutine
 * keeps adding random idle or stress variants, while the event handlers interrupt with transitions
 * and set the flags that steer what the coroutine adds next. Set replaces what is playing and
 * Queue appends behind it, so a sequence is one Set followed by Queue calls in playing order.
 */
#include "presentation/skeleton/DovraAnimatorComponent.h"

#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "platform/engine/GameObject.h"
#include "presentation/skeleton/AnimationName.h"
#include "presentation/skeleton/AnimationRandom.h"

namespace glimvale {

// One list serves both subscribing and unsubscribing, so a handler added here is also removed in
// OnDestroy.
auto DovraAnimatorComponent::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnLevelStarted, &DovraAnimatorComponent::OnLevelStarted),
        Handle(EventManager::OnLevelEndGame, &DovraAnimatorComponent::OnLevelEndGame),
        Handle(EventManager::OnLevelLost, &DovraAnimatorComponent::OnLevelLost),
        Handle(EventManager::OnMoveCountChanged, &DovraAnimatorComponent::OnMoveCountChanged),
        Handle(EventManager::OnReturnedToLevel, &DovraAnimatorComponent::OnReturnedToLevel)};
}
namespace {

constexpr int DefaultTrackIndex = 0;
// Animations play once and end, which is why new variants have to be queued continually.
constexpr bool DefaultLoop = false;
constexpr float DefaultDelay = 0.0f;

}  // namespace

void DovraAnimatorComponent::Awake() {
    // Must come first, since queuing the first idle needs the skeleton.
    _dovraSkeleton = GetComponent<skeleton::SkeletonGraphic>();
    SubscribeAll(this, HubHandlers());
    // The coroutine waits before its first addition, so without this call the mascot would start
    // with no idle.
    AddNextAnimationToTracks();
    StartCoroutine(RepeatIdles());
}

void DovraAnimatorComponent::OnDestroy() {
    UnsubscribeAll(this, HubHandlers());
}

engine::Routine DovraAnimatorComponent::RepeatIdles() {
    for (;;) {
        co_await engine::WaitForSeconds{RandomIdleAnimationRepeatRate};
        AddNextAnimationToTracks();
    }
}

// Null while there is no graphic or its data is absent. The callers then do nothing, so events may
// arrive before the skeleton is ready.
skeleton::AnimationState* DovraAnimatorComponent::State() const {
    skeleton::SkeletonGraphic* graphic = _dovraSkeleton.Get();
    return graphic && graphic->skeletonData() ? &graphic->animationState() : nullptr;
}

const skeleton::Animation* DovraAnimatorComponent::Current() const {
    const skeleton::AnimationState* state = State();
    if (!state)
        return nullptr;
    const skeleton::TrackEntryRef current = state->GetCurrent(DefaultTrackIndex);
    return current ? &current->animation() : nullptr;
}

// Call it before Set: it reads the animation now playing as the source of the blend, and after Set
// that would already be the target.
void DovraAnimatorComponent::MixFromCurrent(std::string_view to, float seconds) {
    const skeleton::Animation* from = Current();
    // A non-null source implies that the graphic and its data exist, so the dereference is valid.
    // A name the skeleton lacks leaves the mix unchanged.
    const skeleton::Animation* target = from ? _dovraSkeleton->skeletonData()->FindAnimation(to) : nullptr;
    if (target)
        State()->SetMix(from->name(), target->name(), seconds);
}

void DovraAnimatorComponent::Set(std::string_view name) {
    skeleton::AnimationState* state = State();
    if (const skeleton::Animation* animation = state ? _dovraSkeleton->skeletonData()->FindAnimation(name) : nullptr)
        state->SetAnimation(DefaultTrackIndex, *animation, DefaultLoop);
}

void DovraAnimatorComponent::Queue(std::string_view name) {
    skeleton::AnimationState* state = State();
    // Remembers the entry added last, whether idle or transition, so the coroutine can tell if it
    // has started.
    if (const skeleton::Animation* animation = state ? _dovraSkeleton->skeletonData()->FindAnimation(name) : nullptr)
        _waitingIdle = state->AddAnimation(DefaultTrackIndex, *animation, DefaultLoop, DefaultDelay);
}

void DovraAnimatorComponent::AddNextAnimationToTracks() {
    if (_noIdleAnimation)
        return;
    skeleton::AnimationState* state = State();
    if (!state)
        return;
    // Without this check a repeat rate shorter than the animations would make the queue grow at
    // every tick.
    if (_waitingIdle && state->GetCurrent(DefaultTrackIndex) != _waitingIdle)
        return;  // the last one queued has not started yet
    // The temporary name lives until the end of the statement, so its view stays valid during the
    // call.
    if (_stressed)
        Queue(AnimationName(StressAnimationNamePrefix, AnimationRandom::RangeInclusive(1, StressAnimationCount)).view());
    else
        Queue(AnimationName(IdleAnimationNamePrefix, AnimationRandom::RangeInclusive(1, IdleAnimationCount)).view());
}

void DovraAnimatorComponent::OnMoveCountChanged(const MoveCountChangedEventArgs& args) {
    if (args.newMoveCount >= StressAnimationMoveCountThreshold || _preventStressAnimation || _stressed)
        return;
    // Keeps further move changes from restarting the transition, and turns the coroutine's next
    // additions into stress variants.
    _stressed = true;
    MixFromCurrent(IdleToStressAnimationName, QuickMixDuration);
    Set(IdleToStressAnimationName);
}

void DovraAnimatorComponent::OnLevelEndGame(const LevelEndGameEventArgs& args) {
    if (!args.Success)
        return;
    // Set before the celebration, so a later move count below the threshold cannot break into it.
    _preventStressAnimation = true;
    PlayHappyAnimationAndReturnToIdle();
}

void DovraAnimatorComponent::PlayHappyAnimationAndReturnToIdle() {
    _stressed = false;
    const skeleton::Animation* current = Current();
    // Goes by the name of the animation playing, because the flag has just been cleared. From
    // stress the order is stress to idle, happy, happy to idle, idle; otherwise it starts at
    // happy.
    if (current && current->name().find(StressAnimationNamePrefix) != std::string::npos) {
        MixFromCurrent(StressToIdleAnimationName, DefaultMixDuration);
        Set(StressToIdleAnimationName);
        Queue(HappyAnimationName);
    } else {
        MixFromCurrent(HappyAnimationName, DefaultMixDuration);
        Set(HappyAnimationName);
    }
    Queue(HappyToIdleAnimationName);
    // As the last entry queued, this idle holds back the coroutine until it starts.
    Queue(AnimationName(IdleAnimationNamePrefix, AnimationRandom::RangeInclusive(1, IdleAnimationCount)).view());
}

void DovraAnimatorComponent::OnLevelLost(const LevelLostEventArgs&) {
    // Stops the coroutine's additions, so no idle follows the sad animation until the player
    // returns to the level.
    _noIdleAnimation = true;
    PlaySadAnimation();
}

void DovraAnimatorComponent::PlaySadAnimation() {
    MixFromCurrent(SadAnimationName, DefaultMixDuration);
    Set(SadAnimationName);
}

void DovraAnimatorComponent::OnReturnedToLevel(const ReturnedToLevelEventArgs&) {
    _noIdleAnimation = false;
    _stressed = false;
    ReturnToIdleAnimationFromSadAnimation();
}

void DovraAnimatorComponent::ReturnToIdleAnimationFromSadAnimation() {
    // Queued rather than set, so it follows the sad animation instead of cutting it off. The flag
    // cleared by the caller lets idles be added again afterwards.
    Queue(SadToIdleAnimationName);
}

void DovraAnimatorComponent::OnLevelStarted(const LevelStartedEventArgs& args) {
    // A bonus level rules out the stress animation from its start, however few moves are left.
    if (args.IsBonus)
        _preventStressAnimation = true;
}

}  // namespace glimvale
