/*
 * Keeps one player's treasure record in step with the calendar month and with completed purchases.
 * A direct activation and a purchase both go through ActivateEvent, which works out a window from
 * the clock and the configured day and stores a new record only when there is none or the old one
 * has ended. The purchase handler relies on that call to leave a record in place, then marks it
 * bought. The record lives in progress and the manager holds no copy, so the queries read it from
 * there.
 */
#include "liveops/events/DovrasTreasureEventManager.h"

#include <algorithm>

#include "core/events/EventManager.h"
#include "core/extensions/DateTimeExtensions.h"
#include "liveops/events/OfferEventConfigurations.h"
#include "progress/records/IAPProductBundle.h"
#include "progress/records/Progress.h"
#include "progress/records/TimeManager.h"

namespace glimvale {

namespace {

using namespace Orvek::Extensions;

// 00:00 UTC of the start day in the month holding `dayOfMonth`, the day clamped to the month.
DateTime MonthStart(const DateTime& dayOfMonth, int startDay) {
    const int year = dayOfMonth.Year();
    const int month = dayOfMonth.Month();
    return DateTime(year, month, std::min(startDay, DaysInMonth(year, month)), 0, 0, 0,
                    DateTimeKind::Utc);
}

struct Window {
    Timestamp start;
    Timestamp end;
};

// The month that holds `now`.
Window MonthHolding(Timestamp now, int startDay) {
    const DateTime today = now.ToDateTime();
    // Months are stepped from the 1st, a day that exists in every month; the start day is applied,
    // and clamped, afterwards for each month on its own. With start day 30 this gives 28 February
    // to 30 March 2023.
    const DateTime firstOfMonth(today.Year(), today.Month(), 1, 0, 0, 0, DateTimeKind::Utc);
    DateTime start = MonthStart(firstOfMonth, startDay);
    DateTime monthOfEnd = AddMonths(firstOfMonth, 1);
    // This month's start is still ahead, so the window moves back one month: on 10 March with
    // start day 15 it runs from 15 February to 15 March.
    if (Timestamp::FromDateTime(start) > now) {
        monthOfEnd = firstOfMonth;
        start = MonthStart(AddMonths(firstOfMonth, -1), startDay);
    }
    return {Timestamp::FromDateTime(start),
            Timestamp::FromDateTime(MonthStart(monthOfEnd, startDay))};
}

}  // namespace

DovrasTreasureEventManager::DovrasTreasureEventManager(
    Progress& progress, const DovrasTreasureEventConfiguration& configuration,
    const TimeManager& timeManager)
    : _progress(progress), _configuration(configuration), _timeManager(timeManager) {}

DovrasTreasureEventManager::~DovrasTreasureEventManager() {
    // The subscription holds `this`, so it must not outlive the object.
    Dispose();
}

void DovrasTreasureEventManager::Initialize() {
    // The flag keeps a repeated call from subscribing the handler twice, and lets Dispose run more
    // than once.
    if (_subscribed)
        return;
    EventManager::OnInAppPurchaseCompleted.Subscribe(
        this, &DovrasTreasureEventManager::InAppPurchaseCompletedEventHandler);
    _subscribed = true;
}

void DovrasTreasureEventManager::Dispose() {
    if (!_subscribed)
        return;
    EventManager::OnInAppPurchaseCompleted.Unsubscribe(
        this, &DovrasTreasureEventManager::InAppPurchaseCompletedEventHandler);
    _subscribed = false;
}

const DovrasTreasureEventData* DovrasTreasureEventManager::ActiveEvent() const {
    const auto& record = _progress.DovrasTreasureEventData();
    return record ? &*record : nullptr;
}

bool DovrasTreasureEventManager::IsEventActive() const {
    const DovrasTreasureEventData* record = ActiveEvent();
    return record && record->IsEventActive(_timeManager.ReadDeviceClock());
}

bool DovrasTreasureEventManager::IsOfferAvailable() const {
    // The activity check comes first because it also proves that there is a record to dereference.
    return IsEventActive() && !ActiveEvent()->HasAnyBundleBeenBought;
}

bool DovrasTreasureEventManager::IsTreasurePack(const IAPProductBundle& bundle) {
    using Constants::GameProductId;
    switch (bundle.gameProductId) {
        case GameProductId::DovrasTreasureBundle1:
        case GameProductId::DovrasTreasureBundle2:
        case GameProductId::DovrasTreasureBundle3:
        case GameProductId::DovrasTreasureBundleAll:
            return true;
        default:
            return false;
    }
}

void DovrasTreasureEventManager::ActivateEvent() {
    const DovrasTreasureEventData* record = ActiveEvent();
    const Timestamp now = _timeManager.ReadDeviceClock();
    // A record that has not ended is kept whether or not it was bought, so calling this repeatedly
    // changes nothing within a window.
    if (record && now <= record->EndTimestamp)
        return;
    const Window window = MonthHolding(now, _configuration.EventStartDayOfMonth);
    DovrasTreasureEventData fresh;
    fresh.SetPropertyAndMarkDirty(&DovrasTreasureEventData::StartTimestamp, window.start);
    fresh.SetPropertyAndMarkDirty(&DovrasTreasureEventData::EndTimestamp, window.end);
    _progress.SetDovrasTreasureEventData(std::move(fresh));
    _progress.SyncProgressWithFirestoreAsyncFireAndForget();
}

void DovrasTreasureEventManager::InAppPurchaseCompletedEventHandler(
    const InAppPurchaseCompletedEventArgs& args) {
    if (!args.ProductBundle || !IsTreasurePack(*args.ProductBundle))
        return;
    // Must come before the read below: the purchase may arrive when there is no record, or only
    // one from an earlier month.
    ActivateEvent();
    // A copy is marked and put back through the setter, since ActiveEvent gives read-only access.
    DovrasTreasureEventData record = *ActiveEvent();
    record.SetBundleBuyStatus(true);
    _progress.SetDovrasTreasureEventData(std::move(record));
    _progress.SyncProgressWithFirestoreAsyncFireAndForget();
    // Raised last, so that a listener reading progress finds the record already marked.
    EventManager::DovrasTreasureEventUsed();
}

}  // namespace glimvale
