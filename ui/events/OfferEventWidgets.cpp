/*
 * Drives the two main-page entries through one base class that asks its subclass for the event's
 * state, its end time and its first-time popup. Start hides a locked entry, or else queues that
 * popup and activates; afterwards the hourly hub event activates again once the current event is
 * over. Activation shows or hides the entry and starts its countdown. The subclass also subscribes
 * to the hub event that hides the entry as soon as its offer is used up. The services have to be
 * installed before Start, which otherwise hides the entry.
 */
#include "ui/events/OfferEventWidgets.h"

#include <utility>

#include "core/events/EventManager.h"
#include "core/state/CoroutineExecutionManager.h"
#include "liveops/events/DovrasTreasureEventManager.h"
#include "liveops/events/VerarudIvadodiEventManager.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressData.h"
#include "progress/records/ProgressUtilities.h"
#include "ui/timers/TimerController.h"

namespace glimvale {

// --- Both entries --------------------------------------------------------------------------------

void OfferEventWidget::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(eventTimerController);
}

// The flag is reached through a pointer to member, so one body serves both entries, each with its
// own flag in the same tutorial record.
void OfferEventWidget::QueueActivationPopUp(const Kind& kind) {
    TutorialCompletionData& flags = _progress->TutorialCompletionData();
    if (flags.*kind.activationPopUpShown)
        return;
    // The routine captures a copy of the click and nothing of the widget, so it can still run
    // after the entry is destroyed.
    _routines->Enqueue(
        [click = kind.click]() -> engine::Routine {
            EventManager::ButtonClicked(click, true);
            co_return;
        },
        CoroutineExecutionPriority::VeryLow);
    // Set on queueing, not when the popup opens, so another Start before the routine runs does not
    // queue it again.
    flags.SetPropertyAndMarkDirty(kind.activationPopUpShown, true);
    _progress->SyncProgressWithFirestoreAsyncFireAndForget();
}

void OfferEventWidget::Show(bool shown) {
    if (gameObject().activeSelf() != shown)
        gameObject().SetActive(shown);
}

// The three pointers are set together, which is why checking _progressUtilities alone is enough
// before the others are used.
void OfferEventWidget::UseServices(Progress& progress, ProgressUtilities& progressUtilities,
                                   CoroutineExecutionManager& routines) {
    _progress = &progress;
    _progressUtilities = &progressUtilities;
    _routines = &routines;
}

void OfferEventWidget::Awake() {
    EventManager::OnHourlyEventDurationFinished.Subscribe(
        this, &OfferEventWidget::HourlyEventDurationFinishedEventHandler);
    FollowOfferEnd(true);
    _subscribed = true;
}

void OfferEventWidget::OnDestroy() {
    // Clearing the flag while testing it makes a second call, or a call without an earlier Awake,
    // do nothing.
    if (!std::exchange(_subscribed, false))
        return;
    EventManager::OnHourlyEventDurationFinished.Unsubscribe(
        this, &OfferEventWidget::HourlyEventDurationFinishedEventHandler);
    FollowOfferEnd(false);
}

void OfferEventWidget::Start() {
    if (!_progressUtilities || !IsUnlocked(*_progressUtilities)) {
        Show(false);
        return;
    }
    QueueActivationPopUp(EntryKind());
    Activate();
}

// The lock is tested again because the hourly handler comes here without passing through Start.
// The test also covers the event manager, which ActivateOffer uses without a check of its own. A
// player who reached the level since Start gets the entry at the next such hour.
void OfferEventWidget::Activate() {
    if (!_progressUtilities || !IsUnlocked(*_progressUtilities))
        return;
    const std::optional<Orvek::Extensions::Timestamp> end = ActivateOffer();
    Show(end.has_value());
    if (EventTimerController* timer = eventTimerController.Get(); timer && end)
        timer->StartEventTimer(*end);
}

void OfferEventWidget::HourlyEventDurationFinishedEventHandler(const EventArgsBase&) {
    // While the event still runs nothing is done, so an entry hidden by a completed ladder or a
    // purchase stays hidden until that event ends.
    if (!IsEventActive())
        Activate();
}

// --- The weekly ladder's entry -------------------------------------------------------------------

void VerarudIvadodiUI::InstallDependencies(VerarudIvadodiEventManager* events, Progress& progress,
                                           ProgressUtilities& progressUtilities,
                                           CoroutineExecutionManager& routines) {
    _events = events;
    UseServices(progress, progressUtilities, routines);
}

OfferEventWidget::Kind VerarudIvadodiUI::EntryKind() const {
    return {&TutorialCompletionData::VerarudIvadodiActivationPopUpShown,
            Constants::ButtonClick::VerarudIvadodiButton};
}

bool VerarudIvadodiUI::IsUnlocked(const ProgressUtilities& progressUtilities) const {
    return _events && progressUtilities.IsVerarudIvadodiUnLocked();
}

// A missing manager counts as active, which keeps the hourly handler from trying to activate
// anything.
bool VerarudIvadodiUI::IsEventActive() const {
    return !_events || _events->IsEventActive();
}

std::optional<Orvek::Extensions::Timestamp> VerarudIvadodiUI::ActivateOffer() {
    // The manager starts a new week for a record that cannot run on, a fully taken one included
    // once its week has passed.
    _events->ActivateEvent();
    const VerarudIvadodiEventData* record = _events->ActiveEvent();
    // A ladder whose boxes are all taken gives no end time even while its week still runs, so
    // Activate hides the entry instead of counting down.
    if (!record || !_events->IsEventActive() || _events->AreRewardsCompleted())
        return std::nullopt;
    return record->EndTimestamp;
}

// Both branches must name the same event and handler, or the subscription would outlive the entry.
void VerarudIvadodiUI::FollowOfferEnd(bool follow) {
    if (follow)
        EventManager::OnVerarudIvadodiAllRewardsCompleted.Subscribe(
            this, &VerarudIvadodiUI::AllRewardsCompletedEventHandler);
    else
        EventManager::OnVerarudIvadodiAllRewardsCompleted.Unsubscribe(
            this, &VerarudIvadodiUI::AllRewardsCompletedEventHandler);
}

// --- The monthly treasure's entry ----------------------------------------------------------------

void DovrasTreasureUI::InstallDependencies(DovrasTreasureEventManager* events, Progress& progress,
                                           ProgressUtilities& progressUtilities,
                                           CoroutineExecutionManager& routines) {
    _events = events;
    UseServices(progress, progressUtilities, routines);
}

OfferEventWidget::Kind DovrasTreasureUI::EntryKind() const {
    return {&TutorialCompletionData::DovrasTreasureActivationPopUpShown,
            Constants::ButtonClick::DovrasTreasureButton};
}

bool DovrasTreasureUI::IsUnlocked(const ProgressUtilities& progressUtilities) const {
    return _events && progressUtilities.IsDovrasTreasureUnLocked();
}

bool DovrasTreasureUI::IsEventActive() const {
    return !_events || _events->IsEventActive();
}

std::optional<Orvek::Extensions::Timestamp> DovrasTreasureUI::ActivateOffer() {
    _events->ActivateEvent();
    // Tested before the record is read below, which counts on a record being there whenever an
    // offer is available.
    if (!_events->IsOfferAvailable())
        return std::nullopt;
    return _events->ActiveEvent()->EndTimestamp;
}

// The handler hides the entry at the purchase itself, without waiting for the next hourly event.
void DovrasTreasureUI::FollowOfferEnd(bool follow) {
    if (follow)
        EventManager::OnDovrasTreasureEventUsed.Subscribe(this,
                                                          &DovrasTreasureUI::EventUsedEventHandler);
    else
        EventManager::OnDovrasTreasureEventUsed.Unsubscribe(
            this, &DovrasTreasureUI::EventUsedEventHandler);
}

}  // namespace glimvale
