#pragma once

#include "platform/di/Container.h"

#include <span>
#include <unordered_set>

#include "core/constants/Constants.h"
#include "core/events/EventArgs.h"
#include "core/events/EventHandlerList.h"
#include "platform/di/Lifecycle.h"
#include "presentation/audio/GameAudioType.h"

namespace glimvale {

class AudioManager;
class Configurations;

// Turns game events into sound effects: each handler picks a sound key (a sound type and an
// item kind) and asks the sound service to play it at random or by clip number, or to stop
// it; the sound switch, the repeat gate and the choice of clip are the service's. A link
// climbs one clip per tile up to the long-link length, where the long-link start and its
// loop take over; the event table is kept as rows below, the plain events as one table.
// Subscribed from the container's start to its end, so sounds follow events in every scene.
//
// Not heard yet, as their senders are not part of the game: the theme interactions (no theme
// library) and the power-up sounds (no power-ups).
class AudioEventHandler final : public di::IInitializable, public di::IDisposable {
public:
    static constexpr float BackgroundMusicVolume = 0.25f;
    using Inject = di::Inject<AudioManager&, Configurations&>;
    // SpinnerEnergySend does not start again while one is less than this into its clip.
    static constexpr float SpinnerEnergySendGapInSeconds = 0.2f;

    AudioEventHandler(AudioManager& audioManager, Configurations& configuration);
    ~AudioEventHandler() override;

    void Initialize() override;
    void Dispose() override;

    // The sound of a combo of `tool1` swiped onto `tool2`, None for a pair without one.
    static GameAudioType ComboSound(const Tool* tool1, const Tool* tool2);

private:
    struct PlainSound {
        EventHandlerList<EventArgsBase>* event;
        void (AudioEventHandler::*handler)(const EventArgsBase&);
    };
    static std::span<const PlainSound> PlainSounds();

    template <GameAudioType Type>
    void PlainSoundEventHandler(const EventArgsBase&);

    void ButtonClickEventHandler(const ButtonClickEventArgs& args);
    void FlownRewardToTargetEventHandler(const StartFlyObjectAnimationEventArgs& args);
    void FlownRewardToTargetEndedEventHandler(const EndedFlyObjectAnimationEventArgs& args);
    void DovrasOpenChestEventHandler(const DovrasOpenChestEventArgs& args);
    void EventItemJumpEventHandler(const EventItemJumpEventArgs& args);
    void AddedTileToLinkEventHandler(const AddedTileToLinkEventArgs& args);
    void RemovedTileFromLinkEventHandler(const RemovedTileFromLinkEventArgs& args);
    void LinkCreatedEventHandler(const LinkCreatedEventArgs& args);
    void LinkReleasedEventHandler(const LinkReleasedEventArgs& args);
    void SpreadingBlockerSpreadEventHandler(const SpreadingBlockerSpreadEventArgs& args);
    void ItemTappedEventHandler(const ItemTappedEventArgs& args);
    void ItemTookDamageEventHandler(const ItemTookDamageEventArgs& args);
    void ItemEnteredBoardEventHandler(const ItemEnteredBoardEventArgs& args);
    void ItemStartedFlyingToTaskEventHandler(const ItemStartedFlyingToTaskEventArgs& args);
    void ItemEndedFlyingToTaskEventHandler(const ItemEndedFlyingToTaskEventArgs& args);
    void TaskFlyActionCompletedEventHandler(const TaskFlyActionCompletedEventArgs& args);
    void ToolStartedDetonatingEventHandler(const ToolStartedDetonatingEventArgs& args);
    void SpinnerEnergySentEventHandler(const EventArgsBase& args);
    void SpinnerActivationCompletedEventHandler(const SpinnerActivationCompleteEventArgs& args);
    void ComboCreatedEventHandler(const ComboCreatedEventArgs& args);
    void MagicBallJrStartedFlyingEventHandler(const MagicBallJrStartedFlyingEventArgs& args);
    void LevelEndGameEventHandler(const LevelEndGameEventArgs& args);
    void LevelEndedEventHandler(const LevelEndedEventArgs& args);
    void LevelWonEventHandler(const LevelWonEventArgs& args);
    void DovrasGiftItemCreatedEventHandler(const DovrasGiftItemCreatedEventArgs& args);
    void SceneChangeEventHandler(const EventArgsBase& args);

    void StopLongLink();
    // Clip min(linkLength - 1, last clip) of a link sound.
    void PlayLinkStep(GameAudioType type, int linkLength);

    AudioManager& _audioManager;
    std::unordered_set<Constants::ButtonClick> _bannedButtons;
    Configurations& _configuration;
    bool _subscribed = false;
};

}  // namespace glimvale
