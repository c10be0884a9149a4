#include "ui/events/OfferEventWidgets.h"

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

void OfferEventWidget::QueueActivationPopUp(Progress& progress, CoroutineExecutionManager& routines,
                                            bool TutorialCompletionData::*shown,
                                            Constants::ButtonClick click) {
    TutorialCompletionData& flags = progress.TutorialCompletionData();
    if (flags.*shown)
        return;
    routines.Enqueue(
        [click]() -> engine::Routine {
            EventManager::ButtonClicked(click, true);
            co_return;
        },
        CoroutineExecutionPriority::VeryLow);
    flags.SetPropertyAndMarkDirty(shown, true);
    progress.SyncProgressWithFirestoreAsyncFireAndForget();
}

void OfferEventWidget::Show(bool shown) {
    if (gameObject().activeSelf() != shown)
        gameObject().SetActive(shown);
}

// --- The weekly ladder's entry -------------------------------------------------------------------

void VerarudIvadodiUI::InstallDependencies(VerarudIvadodiEventManager* events, Progress& progress,
                                           ProgressUtilities& progressUtilities,
                                           CoroutineExecutionManager& routines) {
    _events = events;
    _progress = &progress;
    _progressUtilities = &progressUtilities;
    _routines = &routines;
}

void VerarudIvadodiUI::Awake() {
    EventManager::OnHourlyEventDurationFinished.Subscribe(
        this, &VerarudIvadodiUI::HourlyEventDurationFinishedEventHandler);
    EventManager::OnVerarudIvadodiAllRewardsCompleted.Subscribe(
        this, &VerarudIvadodiUI::AllRewardsCompletedEventHandler);
    _subscribed = true;
}

void VerarudIvadodiUI::OnDestroy() {
    if (!_subscribed)
        return;
    EventManager::OnHourlyEventDurationFinished.Unsubscribe(
        this, &VerarudIvadodiUI::HourlyEventDurationFinishedEventHandler);
    EventManager::OnVerarudIvadodiAllRewardsCompleted.Unsubscribe(
        this, &VerarudIvadodiUI::AllRewardsCompletedEventHandler);
    _subscribed = false;
}

void VerarudIvadodiUI::Start() {
    if (!_events || !_progressUtilities->IsVerarudIvadodiUnLocked()) {
        Show(false);
        return;
    }
    QueueActivationPopUp(*_progress, *_routines,
                         &TutorialCompletionData::VerarudIvadodiActivationPopUpShown,
                         Constants::ButtonClick::VerarudIvadodiButton);
    Activate();
}

void VerarudIvadodiUI::Activate() {
    if (!_events || !_progressUtilities->IsVerarudIvadodiUnLocked())
        return;
    // The manager starts a new week for a record that cannot run on, a fully taken one included
    // once its week has passed.
    _events->ActivateEvent();
    const VerarudIvadodiEventData* record = _events->ActiveEvent();
    const bool offering = record && _events->IsEventActive() && !_events->AreRewardsCompleted();
    Show(offering);
    if (EventTimerController* timer = eventTimerController.Get(); timer && offering)
        timer->StartEventTimer(record->EndTimestamp);
}

void VerarudIvadodiUI::HourlyEventDurationFinishedEventHandler(const EventArgsBase&) {
    if (_events && !_events->IsEventActive())
        Activate();
}

// --- The monthly treasure's entry ----------------------------------------------------------------

void DovrasTreasureUI::InstallDependencies(DovrasTreasureEventManager* events, Progress& progress,
                                           ProgressUtilities& progressUtilities,
                                           CoroutineExecutionManager& routines) {
    _events = events;
    _progress = &progress;
    _progressUtilities = &progressUtilities;
    _routines = &routines;
}

void DovrasTreasureUI::Awake() {
    EventManager::OnDovrasTreasureEventUsed.Subscribe(this,
                                                      &DovrasTreasureUI::EventUsedEventHandler);
    EventManager::OnHourlyEventDurationFinished.Subscribe(
        this, &DovrasTreasureUI::HourlyEventDurationFinishedEventHandler);
    _subscribed = true;
}

void DovrasTreasureUI::OnDestroy() {
    if (!_subscribed)
        return;
    EventManager::OnDovrasTreasureEventUsed.Unsubscribe(this,
                                                        &DovrasTreasureUI::EventUsedEventHandler);
    EventManager::OnHourlyEventDurationFinished.Unsubscribe(
        this, &DovrasTreasureUI::HourlyEventDurationFinishedEventHandler);
    _subscribed = false;
}

void DovrasTreasureUI::Start() {
    if (!_events || !_progressUtilities->IsDovrasTreasureUnLocked()) {
        Show(false);
        return;
    }
    QueueActivationPopUp(*_progress, *_routines,
                         &TutorialCompletionData::DovrasTreasureActivationPopUpShown,
                         Constants::ButtonClick::DovrasTreasureButton);
    Activate();
}

void DovrasTreasureUI::Activate() {
    if (!_events || !_progressUtilities->IsDovrasTreasureUnLocked())
        return;
    _events->ActivateEvent();
    const bool offering = _events->IsOfferAvailable();
    Show(offering);
    if (EventTimerController* timer = eventTimerController.Get(); timer && offering)
        timer->StartEventTimer(_events->ActiveEvent()->EndTimestamp);
}

void DovrasTreasureUI::HourlyEventDurationFinishedEventHandler(const EventArgsBase&) {
    if (_events && !_events->IsEventActive())
        Activate();
}

}  // namespace glimvale
