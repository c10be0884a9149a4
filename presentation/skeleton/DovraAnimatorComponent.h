#pragma once

#include <string_view>

#include "core/events/EventArgs.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/SkeletonComponent.h"

namespace glimvale {

// The mascot beside the board, an interface skeleton on the same object. It fidgets with a
// random idle every few seconds, switches to stressed idles once the moves run low (never on
// a bonus level, nor after a win), cheers a win, sulks at a loss and idles again when the
// player returns with extra moves. It only hears the hub and plays on track 0, every
// animation once. An idle is queued only while none waits, so a mascot whose idles outlast
// the repeat never piles them up; a mix needs an animation to mix from.
class DovraAnimatorComponent final : public engine::MonoBehaviour {
public:
    static constexpr float RandomIdleAnimationRepeatRate = 3.0f;
    static constexpr int StressAnimationMoveCountThreshold = 4;
    static constexpr int IdleAnimationCount = 5;
    static constexpr int StressAnimationCount = 2;
    static constexpr float DefaultMixDuration = 0.33f;
    static constexpr float QuickMixDuration = 0.1f;
    static constexpr std::string_view IdleAnimationNamePrefix = "idle";
    static constexpr std::string_view StressAnimationNamePrefix = "stress";
    static constexpr std::string_view SadAnimationName = "sad";
    static constexpr std::string_view HappyAnimationName = "happy";
    static constexpr std::string_view SadToIdleAnimationName = "sadToidle";
    static constexpr std::string_view HappyToIdleAnimationName = "happyToidle";
    static constexpr std::string_view IdleToStressAnimationName = "idleTostress";
    static constexpr std::string_view StressToIdleAnimationName = "stressToidle";

    DovraAnimatorComponent() = default;
    DovraAnimatorComponent(const DovraAnimatorComponent& other) : engine::MonoBehaviour(other) {}

    // Queues the next idle unless idles are off or one already waits.
    void AddNextAnimationToTracks();
    void PlaySadAnimation();
    void PlayHappyAnimationAndReturnToIdle();
    void ReturnToIdleAnimationFromSadAnimation();

    bool stressed() const { return _stressed; }

    void Awake() override;
    void OnDestroy() override;

private:
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void OnLevelStarted(const LevelStartedEventArgs& args);
    void OnLevelEndGame(const LevelEndGameEventArgs& args);
    void OnLevelLost(const LevelLostEventArgs& args);
    void OnMoveCountChanged(const MoveCountChangedEventArgs& args);
    void OnReturnedToLevel(const ReturnedToLevelEventArgs& args);

    skeleton::AnimationState* State() const;
    // The animation track 0 shows now, or none.
    const skeleton::Animation* Current() const;
    // Records the cross-fade from what track 0 shows to `to`; nothing on an empty track.
    void MixFromCurrent(std::string_view to, float seconds);
    void Set(std::string_view name);
    void Queue(std::string_view name);
    engine::Routine RepeatIdles();

    bool _preventStressAnimation = false;
    bool _noIdleAnimation = false;
    bool _stressed = false;
    engine::Ref<skeleton::SkeletonGraphic> _dovraSkeleton;
    skeleton::TrackEntryRef _waitingIdle;  // the idle queued last, until it starts
};

}  // namespace glimvale
