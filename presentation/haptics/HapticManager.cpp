/*
 * Connects game events to haptic cues through one table of events and handlers, expanded once to
 * subscribe and once to unsubscribe. Most handlers play a single pattern; the start and finish
 * handlers open and release one held vibration, a coroutine on the shared runner. The player's
 * setting is read whenever a pattern is about to play, so a change takes effect from the next cue
 * or pulse. Initialize must run before events have any effect, and Dispose undoes it.
 */
#include "presentation/haptics/HapticManager.h"

#include "core/events/EventManager.h"
#include "core/state/WorkMonitor.h"
#include "progress/records/Progress.h"

namespace glimvale {

HapticManager::HapticManager(Progress& progress, DummyWorkMonitor& routineRunner, services::IHaptics& haptics)
    : _routineRunner(routineRunner),
      _progress(progress),
      _haptics(haptics),
      _negativeButtonClicks{Constants::ButtonClick::ExitFromExtraMovesButton, Constants::ButtonClick::LeaveButton,
                            Constants::ButtonClick::ClosePanelButton} {}

// Serves the events whose arguments make no difference to the cue. It is a template because each
// event list passes its own argument type, and the table below names the matching instance for
// each.
template <class Args>
void HapticManager::CueEventHandler(const Args&) {
    PlayHaptic(PositiveValues);
}

HapticManager::~HapticManager() {
    // Keeps the event lists from holding handlers of a destroyed object; after an explicit Dispose
    // the flag makes this a no-op.
    Dispose();
}

// Each event with the cue it gets, for subscribing and unsubscribing alike.
#define GLIMVALE_HAPTIC_EVENT_HANDLERS(X)                                           \
    X(OnShrinkActionStarted, ContinuousStartEventHandler)                           \
    X(OnCurtainStartedBreaking, ContinuousStartEventHandler)                        \
    X(OnShrinkActionFinished, ContinuousStopEventHandler)                           \
    X(OnCurtainFinishedBreaking, ContinuousStopEventHandler)                        \
    X(OnButtonClick, ButtonClickEventHandler)                                       \
    X(OnLevelWon, LevelWonEventHandler)                                             \
    X(OnItemBroken, CueEventHandler<ItemBrokenEventArgs>)                           \
    X(OnAddedTileToLink, CueEventHandler<AddedTileToLinkEventArgs>)                 \
    X(OnRemovedTileFromLink, CueEventHandler<RemovedTileFromLinkEventArgs>)         \
    X(OnSpinnerEnergySent, CueEventHandler<EventArgsBase>)                          \
    X(OnToolStartedDetonating, CueEventHandler<ToolStartedDetonatingEventArgs>)     \
    X(OnItemTapped, CueEventHandler<ItemTappedEventArgs>)                           \
    X(OnItemTookDamage, CueEventHandler<ItemTookDamageEventArgs>)                   \
    X(OnComboCreated, CueEventHandler<ComboCreatedEventArgs>)                       \
    X(OnItemEndedFlyingToTask, CueEventHandler<ItemEndedFlyingToTaskEventArgs>)     \
    X(OnItemEndedFlyingToBoard, CueEventHandler<ItemEndedFlyingToBoardEventArgs>)   \
    X(OnShuffleMovementStarted, CueEventHandler<EventArgsBase>)                     \
    X(OnPowerUpUsed, CueEventHandler<PowerUpEventArgs>)                             \
    X(OnGoldChanged, CueEventHandler<GoldChangedEventArgs>)

void HapticManager::Initialize() {
    // Without this check a second call would subscribe every handler twice and each event would
    // play its cue twice.
    if (_subscribed)
        return;
    _subscribed = true;
#define GLIMVALE_SUBSCRIBE(list, handler) EventManager::list.Subscribe(this, &HapticManager::handler);
    GLIMVALE_HAPTIC_EVENT_HANDLERS(GLIMVALE_SUBSCRIBE)
#undef GLIMVALE_SUBSCRIBE
}

// The held vibration has to end here too, because once unsubscribed the manager no longer hears
// the finish event that would release it.
void HapticManager::Dispose() {
    if (!_subscribed)
        return;
    _subscribed = false;
#define GLIMVALE_UNSUBSCRIBE(list, handler) EventManager::list.Unsubscribe(this, &HapticManager::handler);
    GLIMVALE_HAPTIC_EVENT_HANDLERS(GLIMVALE_UNSUBSCRIBE)
#undef GLIMVALE_UNSUBSCRIBE
    StopContinuousVibration();
}

#undef GLIMVALE_HAPTIC_EVENT_HANDLERS

void HapticManager::PlayHaptic(const services::HapticPattern& values) {
    if (!_progress.VibrationsOff())
        _haptics.Play(values, 0.0f);
}

void HapticManager::StartContinuousVibration(const services::HapticPattern& values) {
    // The handle stays set until StopContinuousVibration clears it, even while the player's
    // setting keeps the pulses silent, so it marks a hold and not an audible vibration.
    if (_continuousHapticRoutine)
        return;
    auto* runner = _routineRunner.CoroutineRunner.Get();
    // Without a runner nothing is held and the handle stays empty, so a later start can try again.
    if (!runner)
        return;
    // A new hold starts uninterrupted, whatever ended the one before.
    _interruptFlag = false;
    _continuousHapticRoutine = runner->StartCoroutine(PlayContinuousHaptic(values));
}

void HapticManager::StopContinuousVibration() {
    if (!_continuousHapticRoutine)
        return;
    // The flag ends the loop at its next check even when the runner is gone and the coroutine
    // cannot be stopped through it.
    _interruptFlag = true;
    if (auto* runner = _routineRunner.CoroutineRunner.Get())
        runner->StopCoroutine(_continuousHapticRoutine);
    // Clearing the handle is what lets the next start through.
    _continuousHapticRoutine = {};
}

// The pattern is taken by value because the coroutine outlives the call that started it, and a
// reference could dangle by the second pulse.
engine::Routine HapticManager::PlayContinuousHaptic(services::HapticPattern values) {
    while (!_interruptFlag) {
        // The loop keeps its rhythm with vibrations off and only skips the playing, so turning
        // them on during a hold brings the pulses back at the next turn.
        if (!_progress.VibrationsOff())
            _haptics.Play(values, ContinuousVibrationTimeInSeconds);
        // The wait equals the duration given to Play, 0.67 s, so one pulse is due as the last one
        // ends.
        co_await engine::WaitForSeconds{ContinuousVibrationTimeInSeconds};
    }
}

void HapticManager::ContinuousStartEventHandler(const ItemEventArgs&) {
    StartContinuousVibration(NegativeValues);
}

void HapticManager::ContinuousStopEventHandler(const ItemEventArgs&) {
    StopContinuousVibration();
}

void HapticManager::ButtonClickEventHandler(const ButtonClickEventArgs& args) {
    // The set is filled in the constructor and not changed afterwards. ClosePanelButton, for
    // example, is in it and gets NegativeValues; a button that is not listed gets PositiveValues.
    PlayHaptic(_negativeButtonClicks.contains(args.ButtonClick) ? NegativeValues : PositiveValues);
}

void HapticManager::LevelWonEventHandler(const LevelWonEventArgs&) {
    PlayHaptic(ThemeStageValues);
}

}  // namespace glimvale
