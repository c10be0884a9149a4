/*
 * Runs the ladder's weekly window on top of the one record held by Progress; the manager keeps no
 * state of its own besides references. Queries read that record against the device clock, while
 * changes build a whole record, store it through Progress and then start a synchronisation.
 * ActivateEvent has to run before SetRewardIndex can have an effect, since without a record there
 * is nothing to advance.
 */
#include "liveops/events/VerarudIvadodiEventManager.h"

#include <algorithm>
#include <chrono>

#include "core/extensions/DateTimeExtensions.h"
#include "liveops/events/OfferEventConfigurations.h"
#include "progress/records/Progress.h"
#include "progress/records/TimeManager.h"

namespace glimvale {

VerarudIvadodiEventManager::VerarudIvadodiEventManager(
    Progress& progress, const VerarudIvadodiConfiguration& ladder,
    const VerarudIvadodiEventConfiguration& event, const TimeManager& timeManager)
    : _progress(progress), _ladder(ladder), _event(event), _timeManager(timeManager) {}

const VerarudIvadodiEventData* VerarudIvadodiEventManager::ActiveEvent() const {
    const auto& record = _progress.VerarudIvadodiEventData();
    return record ? &*record : nullptr;
}

int VerarudIvadodiEventManager::RewardCount() const {
    return static_cast<int>(_ladder.bundles.size());
}

bool VerarudIvadodiEventManager::IsEventActive() const {
    const VerarudIvadodiEventData* record = ActiveEvent();
    return record && record->IsEventActive(_timeManager.ReadDeviceClock());
}

bool VerarudIvadodiEventManager::AreRewardsCompleted() const {
    const VerarudIvadodiEventData* record = ActiveEvent();
    return record && record->IsEventRewardsCompleted(RewardCount());
}

void VerarudIvadodiEventManager::ActivateEvent() {
    const VerarudIvadodiEventData* record = ActiveEvent();
    const Timestamp now = _timeManager.ReadDeviceClock();
    // The end is tested first, so a passed window is replaced whether or not boxes remain. Within
    // the window a completed ladder fails both later tests and keeps its record.
    if (!record || now > record->EndTimestamp ||
        (!record->IsEventRewardsCompleted(RewardCount()) && !record->IsEventActive(now)))
        StartNewEvent();
}

void VerarudIvadodiEventManager::StartNewEvent() {
    using namespace Orvek::Extensions;
    // The window is anchored to the week and not to the moment of activation: with a Monday start
    // and 7 days, a record made on Wednesday still ends the next Monday.
    const DateTime start =
        StartOfWeek(_timeManager.ReadDeviceClock().ToDateTime(), _event.eventStartDayOfWeek);
    VerarudIvadodiEventData record;
    record.SetRewardIndex(0);
    record.SetPropertyAndMarkDirty(&VerarudIvadodiEventData::StartTimestamp,
                                   Timestamp::FromDateTime(start));
    record.SetPropertyAndMarkDirty(
        &VerarudIvadodiEventData::EndTimestamp,
        Timestamp::FromDateTime(start + std::chrono::days(_event.eventDurationInDays)));
    _progress.SetVerarudIvadodiEventData(std::move(record));
    _progress.SyncProgressWithFirestoreAsyncFireAndForget();
}

void VerarudIvadodiEventManager::SetRewardIndex(int rewardIndex) {
    const VerarudIvadodiEventData* current = ActiveEvent();
    if (!current)
        return;
    // In a ladder of 10 boxes, 12 is stored as 10. An index that is not higher than the recorded
    // one returns below, without a store or a synchronisation.
    const int index = std::min(rewardIndex, RewardCount());
    if (index <= current->RewardIndex)
        return;
    VerarudIvadodiEventData record = *current;
    record.SetRewardIndex(index);
    _progress.SetVerarudIvadodiEventData(std::move(record));
    _progress.SyncProgressWithFirestoreAsyncFireAndForget();
}

}  // namespace glimvale
