#pragma once

#include "platform/di/Container.h"
#include "progress/records/ProgressData.h"

namespace glimvale {

struct VerarudIvadodiConfiguration;
struct VerarudIvadodiEventConfiguration;
class Progress;
class TimeManager;

// The weekly ladder of offers: the configured bundles are offered one after another and the
// record (the progress record's VerarudIvadodiEventData) keeps the index of the next box, so
// it is saved and synchronised with the rest of progress. A week starts at 00:00 UTC of the
// configured weekday and runs the configured number of days.
//
// Activation (by the ladder's screens and on each hourly tick) starts a new week when there
// is no record, when the record's window has passed, or when boxes remain and the record is
// not active. A fully taken ladder therefore waits for its window to end and then starts
// again at the first box, so its widget never counts towards an end already gone.
class VerarudIvadodiEventManager final {
public:
    using Inject = di::Inject<Progress&, const VerarudIvadodiConfiguration&,
                              const VerarudIvadodiEventConfiguration&, const TimeManager&>;

    VerarudIvadodiEventManager(Progress& progress, const VerarudIvadodiConfiguration& ladder,
                               const VerarudIvadodiEventConfiguration& event,
                               const TimeManager& timeManager);

    void ActivateEvent();
    // The record; none before the first activation.
    const VerarudIvadodiEventData* ActiveEvent() const;
    bool IsEventActive() const;
    // Every box of the ladder was taken.
    bool AreRewardsCompleted() const;
    int RewardCount() const;
    // Records that the boxes before `rewardIndex` were taken and starts a synchronisation;
    // the index never goes back and stops at the ladder's length.
    void SetRewardIndex(int rewardIndex);

private:
    void StartNewEvent();

    Progress& _progress;
    const VerarudIvadodiConfiguration& _ladder;
    const VerarudIvadodiEventConfiguration& _event;
    const TimeManager& _timeManager;
};

}  // namespace glimvale
