#pragma once

// The main page's entries of the weekly offer ladder and of the monthly treasure: each opens
// its popup, counts down to its event's end and hides while there is nothing to offer.

#include <optional>

#include "core/constants/Constants.h"
#include "core/extensions/Timestamp.h"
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
// entry shows unlocked (queued behind the menu's other first-time popups), and showing the entry
// while its event offers something. The entry's hub subscriptions last from its creation to its
// destruction, so a hidden entry still hears the hour that brings its next event.
class OfferEventWidget : public engine::MonoBehaviour {
public:
    // Template values.
    engine::Ref<EventTimerController> eventTimerController;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    void Awake() override;
    // Hidden without the event's service or below its unlock level; else queues the first-time
    // popup and activates.
    void Start() override;
    void OnDestroy() override;

    // Starts the event anew where its record cannot run on, then shows the entry while it
    // offers something, counting down to its end.
    void Activate();

protected:
    // What tells one entry from the other.
    struct Kind {
        bool TutorialCompletionData::*activationPopUpShown;
        Constants::ButtonClick click;
    };

    void UseServices(Progress& progress, ProgressUtilities& progressUtilities,
                     CoroutineExecutionManager& routines);
    void Show(bool shown);

    virtual Kind EntryKind() const = 0;
    // The event's service is there and the player has reached its level.
    virtual bool IsUnlocked(const ProgressUtilities& progressUtilities) const = 0;
    virtual bool IsEventActive() const = 0;
    // Activates the event; the end of what it offers now, none when it offers nothing.
    virtual std::optional<Orvek::Extensions::Timestamp> ActivateOffer() = 0;
    // Follows, or stops following, the hub event after which the entry has nothing to offer.
    virtual void FollowOfferEnd(bool follow) = 0;

private:
    // Queues the popup's click once, when the flag is not set, and sets it.
    void QueueActivationPopUp(const Kind& kind);
    void HourlyEventDurationFinishedEventHandler(const EventArgsBase&);

    Progress* _progress = nullptr;
    ProgressUtilities* _progressUtilities = nullptr;
    CoroutineExecutionManager* _routines = nullptr;
    bool _subscribed = false;
};

// The weekly ladder's entry, from player level 22. It shows while the week's ladder has boxes
// left and hides once all were taken, until the next week starts the ladder again.
class VerarudIvadodiUI final : public di::Injectable<VerarudIvadodiUI, OfferEventWidget> {
public:
    // Without the event's service (a menu built without it) the entry hides itself.
    void InstallDependencies(VerarudIvadodiEventManager* events, Progress& progress,
                             ProgressUtilities& progressUtilities,
                             CoroutineExecutionManager& routines);

private:
    Kind EntryKind() const override;
    bool IsUnlocked(const ProgressUtilities& progressUtilities) const override;
    bool IsEventActive() const override;
    std::optional<Orvek::Extensions::Timestamp> ActivateOffer() override;
    void FollowOfferEnd(bool follow) override;
    void AllRewardsCompletedEventHandler(const EventArgsBase&) { Show(false); }

    VerarudIvadodiEventManager* _events = nullptr;
};

// The monthly treasure's entry, from player level 23. It shows while this month's offer is
// unbought and hides from a purchase to the next month's offer.
class DovrasTreasureUI final : public di::Injectable<DovrasTreasureUI, OfferEventWidget> {
public:
    void InstallDependencies(DovrasTreasureEventManager* events, Progress& progress,
                             ProgressUtilities& progressUtilities,
                             CoroutineExecutionManager& routines);

private:
    Kind EntryKind() const override;
    bool IsUnlocked(const ProgressUtilities& progressUtilities) const override;
    bool IsEventActive() const override;
    std::optional<Orvek::Extensions::Timestamp> ActivateOffer() override;
    void FollowOfferEnd(bool follow) override;
    void EventUsedEventHandler(const EventArgsBase&) { Show(false); }

    DovrasTreasureEventManager* _events = nullptr;
};

}  // namespace glimvale
