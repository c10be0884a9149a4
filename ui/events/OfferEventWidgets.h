#pragma once

// The main page's entries of the weekly offer ladder and of the monthly treasure: each opens
// its popup, counts down to its event's end and hides while there is nothing to offer.

#include "core/constants/Constants.h"
#include "core/state/CoroutineExecutionManager.h"
#include "liveops/events/DovrasTreasureEventManager.h"
#include "liveops/events/VerarudIvadodiEventManager.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Object.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"

namespace glimvale {

class EventTimerController;
struct EventArgsBase;

// What both entries share: the countdown, the popup that opens by itself the first time the
// entry shows unlocked (queued behind the menu's other first-time popups), and showing or
// hiding the entry. The entry's hub subscriptions last from its creation to its destruction,
// so a hidden entry still hears the hour that brings its next event.
class OfferEventWidget : public engine::MonoBehaviour {
public:
    // Template values.
    engine::Ref<EventTimerController> eventTimerController;

    void RemapReferences(const engine::ObjectRemap& remap) override;

protected:
    // Queues the popup's click once, when the flag is not set, and sets it.
    void QueueActivationPopUp(Progress& progress, CoroutineExecutionManager& routines,
                              bool TutorialCompletionData::*shown, Constants::ButtonClick click);
    void Show(bool shown);
};

// The weekly ladder's entry, from player level 22. It shows while the week's ladder has boxes
// left and hides once all were taken, until the next week starts the ladder again.
class VerarudIvadodiUI final : public di::Injectable<VerarudIvadodiUI, OfferEventWidget> {
public:
    // Without the event's service (a menu built without it) the entry hides itself.
    void InstallDependencies(VerarudIvadodiEventManager* events, Progress& progress,
                             ProgressUtilities& progressUtilities,
                             CoroutineExecutionManager& routines);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Activate();

private:
    void HourlyEventDurationFinishedEventHandler(const EventArgsBase&);
    void AllRewardsCompletedEventHandler(const EventArgsBase&) { Show(false); }

    VerarudIvadodiEventManager* _events = nullptr;
    Progress* _progress = nullptr;
    ProgressUtilities* _progressUtilities = nullptr;
    CoroutineExecutionManager* _routines = nullptr;
    bool _subscribed = false;
};

// The monthly treasure's entry, from player level 23. It shows while this month's offer is
// unbought and hides from a purchase to the next month's offer.
class DovrasTreasureUI final : public di::Injectable<DovrasTreasureUI, OfferEventWidget> {
public:
    void InstallDependencies(DovrasTreasureEventManager* events, Progress& progress,
                             ProgressUtilities& progressUtilities,
                             CoroutineExecutionManager& routines);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Activate();

private:
    void HourlyEventDurationFinishedEventHandler(const EventArgsBase&);
    void EventUsedEventHandler(const EventArgsBase&) { Show(false); }

    DovrasTreasureEventManager* _events = nullptr;
    Progress* _progress = nullptr;
    ProgressUtilities* _progressUtilities = nullptr;
    CoroutineExecutionManager* _routines = nullptr;
    bool _subscribed = false;
};

}  // namespace glimvale
