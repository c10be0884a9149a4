#pragma once

#include "platform/di/Container.h"
#include "platform/di/Lifecycle.h"
#include "progress/records/ProgressData.h"

namespace glimvale {

struct DovrasTreasureEventConfiguration;
struct IAPProductBundle;
struct InAppPurchaseCompletedEventArgs;
class Progress;
class TimeManager;

// The monthly treasure: one of its packs (DovrasTreasureBundle1 to 3 or the all-packs pack)
// may be bought per month. The record (the progress record's DovrasTreasureEventData) is
// saved and synchronised with the rest of progress.
//
// A month runs from 00:00 UTC of the configured day to 00:00 UTC of that day in the next
// month, whatever the device's zone; a month shorter than the day starts on its last day.
// Activation keeps a record until its window has passed, then puts in the window holding now
// (the latest start not after now, last month's before the start day), so a purchase
// recorded this month is never wiped by a new record for the same month.
//
// The purchase of a treasure pack is recorded here on InAppPurchaseCompleted, whichever
// screen is open (a purchase delivered again at start finds none), then synchronised and
// DovrasTreasureEventUsed raised. Other products are ignored.
class DovrasTreasureEventManager final : public di::IInitializable, public di::IDisposable {
public:
    using Inject =
        di::Inject<Progress&, const DovrasTreasureEventConfiguration&, const TimeManager&>;

    DovrasTreasureEventManager(Progress& progress,
                               const DovrasTreasureEventConfiguration& configuration,
                               const TimeManager& timeManager);
    ~DovrasTreasureEventManager() override;
    DovrasTreasureEventManager(const DovrasTreasureEventManager&) = delete;
    DovrasTreasureEventManager& operator=(const DovrasTreasureEventManager&) = delete;

    // Subscribes to InAppPurchaseCompleted; Dispose unsubscribes.
    void Initialize() override;
    void Dispose() override;

    void ActivateEvent();
    // The record; none before the first activation.
    const DovrasTreasureEventData* ActiveEvent() const;
    bool IsEventActive() const;
    // The offer can still be bought: the record is active and no pack of it was bought.
    bool IsOfferAvailable() const;

    static bool IsTreasurePack(const IAPProductBundle& bundle);

private:
    void InAppPurchaseCompletedEventHandler(const InAppPurchaseCompletedEventArgs& args);

    Progress& _progress;
    const DovrasTreasureEventConfiguration& _configuration;
    const TimeManager& _timeManager;
    bool _subscribed = false;
};

}  // namespace glimvale
