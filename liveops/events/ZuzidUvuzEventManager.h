#pragma once

#include <optional>
#include <vector>

#include "core/constants/Constants.h"
#include "platform/di/Lifecycle.h"
#include "progress/records/ProgressData.h"

namespace glimvale {

struct PrizeBarConfiguration;
class Progress;
class ProgressUtilities;
class SpriteLibrary;
class TimeManager;
struct LevelStartedEventArgs;

// The weekly prize-bar event: for a week the levels carry an extra kind to collect, the
// items of it broken in won levels fill a bar of steps, and each full step pays its prizes.
// The four configurations play one after another in their eventOrder; completing one within
// its week starts the next at once, and after the last no event starts until that week ends.
// The state is the progress record's PrizeBarData, so it is saved and synchronised with the
// rest of progress; the event is open from player level 24 (IsZuzidUvuzUnlocked).
//
// Activation (ActivatePrizeBarEvent, called by the event's screens and timer):
//  - with the restart flag set (an expired event was replaced; the locked widget sets it): a
//    missing record is started while unlocked, and an expired one is replaced, the flag kept;
//  - otherwise a missing record is started; an expired one is replaced by the first
//    configuration and the restart flag set; a completed one gives way to the next.
// Items are counted (AddUnprocessedTaskCompletionAmount) only once the player has closed the
// event's first presentation, and folded into the bar at a level's start unless they would
// earn a step, which the main menu's widget plays.
//
// The configurations' identifiers must differ (std::invalid_argument naming the one given
// twice): the next configuration is found by identifier. Times are the device clock's.
class ZuzidUvuzEventManager final : public di::IInitializable, public di::IDisposable {
public:
    ZuzidUvuzEventManager(const PrizeBarConfiguration& blue, const PrizeBarConfiguration& green,
                          const PrizeBarConfiguration& red, const PrizeBarConfiguration& yellow,
                          const SpriteLibrary& spriteLibrary, Progress& progress,
                          ProgressUtilities& progressUtilities, const TimeManager& timeManager);
    ~ZuzidUvuzEventManager() override;
    ZuzidUvuzEventManager(const ZuzidUvuzEventManager&) = delete;
    ZuzidUvuzEventManager& operator=(const ZuzidUvuzEventManager&) = delete;

    // Subscribes to LevelStarted; Dispose unsubscribes.
    void Initialize() override;
    void Dispose() override;

    void ActivatePrizeBarEvent();
    // The running record; none while locked or before one started.
    const PrizeBarData* ActiveEvent() const;
    // The kind the levels count for the event; None without a record.
    Constants::ItemType ActiveEventTaskType() const;
    void AddUnprocessedTaskCompletionAmount(int amount);
    // After the widget earned the current step.
    void AdvanceToNextStep();
    bool EventIsCompleted() const;
    // The last configuration's event is completed.
    bool AllEventsCompleted() const;
    const TaskAndPrizePackageData* CurrentStepPrizePackage() const;

    // In play order.
    const std::vector<const PrizeBarConfiguration*>& Configurations() const {
        return _configurations;
    }

private:
    void LevelStartedEventHandler(const LevelStartedEventArgs& args);
    void ValidatePrizeBarEvent();
    const PrizeBarConfiguration* NextConfiguration() const;
    void StartNewPrizeBarEvent(const PrizeBarConfiguration* configuration);
    void SetSprites();
    Timestamp Now() const;

    std::vector<const PrizeBarConfiguration*> _configurations;
    const SpriteLibrary& _spriteLibrary;
    Progress& _progress;
    ProgressUtilities& _progressUtilities;
    const TimeManager& _timeManager;
    bool _subscribed = false;
};

}  // namespace glimvale
