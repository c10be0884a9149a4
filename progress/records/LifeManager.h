#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "core/extensions/Timestamp.h"
#include "platform/di/Container.h"
#include "platform/di/Lifecycle.h"

namespace glimvale {

struct EventArgsBase;
struct TickedForASecondEventArgs;
class Progress;
class TimeManager;

// The rules of the player's five lives. Starting a level takes one, a win gives it back, and
// lives come back on their own, one per 30 minutes counted from the stored countdown start,
// so time spent outside the game counts too. A timed unlimited-lives bonus suspends the
// taking. The lives, the countdown start and the bonus live in the progress record; every
// change goes through Progress (its events) and is told as LifeChanged.
//
// Regeneration runs at start, on every tick of the frame clock and after the record was
// replaced by the cloud copy. It only ever moves the countdown start forwards: a device clock
// set back behind the start earns nothing until it passes the start again, and a countdown
// restart that would move it back keeps the stored start.
class LifeManager final : public di::IInitializable, public di::IDisposable {
public:
    using Inject = di::Inject<TimeManager&, Progress&>;

    static constexpr int MaxLives = 5;
    static constexpr std::int64_t ReplenishTimeInSeconds = 1800;

    LifeManager(TimeManager& timeManager, Progress& playerProgress);
    ~LifeManager() override;
    LifeManager(const LifeManager&) = delete;
    LifeManager& operator=(const LifeManager&) = delete;

    void Initialize() override;
    void Dispose() override;

    // Adds the lives the time since the countdown start has earned, and moves the start on by
    // as many whole 30-minute steps (also while lives are full).
    void CheckLifeRecoveryCountdownElapsed();

    // Nothing for an amount of 0 or less or when lives are full; else lives rise to at most 5
    // and LifeChanged reports the amount asked for.
    void AddLifeToPlayer(int amount, bool addedByLevelWin);
    // Nothing for an amount of 0 or less, without lives, or while unlimited lives are active;
    // taking from full lives restarts the countdown first. More than the lives held is refused
    // ("Life cannot be less than zero") with nothing changed.
    void RemoveLifeFromPlayer(int amount, bool removedByLevelStart);

    // True when the record holds an unlimited-lives bonus active on the device clock now.
    bool InfiniteLifeIsActive() const;
    // Extends unlimited lives by `duration` (see BonusData::Extended).
    void SetInfiniteLife(std::chrono::duration<double> duration);
    void SetMaximumLife();
    // Full lives, then a synchronisation.
    void FullLive();
    bool IsLifeFull() const;

    // Seconds until the next life: 1800 minus the whole seconds since the countdown started.
    // Negative once a life is overdue.
    std::int64_t GetRemainingLifeReplenishTimeInSeconds() const;
    // "hh:mm:ss" when at least an hour is left, else "mm:ss": the time left of unlimited lives
    // while they are active, otherwise the time until the next life (never below 00:00).
    std::string GetLifeCountdownText() const;

    // Restarts the countdown at `timestamp`, or at the frame clock's time; an earlier time
    // than the stored start keeps the stored start.
    void TouchLifeCountdownStartTimestamp(
        std::optional<Orvek::Extensions::Timestamp> timestamp = std::nullopt);

private:
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void TickedForASecondEventHandler(const TickedForASecondEventArgs& args);
    void ProgressDataSyncedAfterLoginStatusChangedEventHandler(const EventArgsBase& args);
    void RaiseLifeChanged(int amountOfChange, bool changedByLevel) const;

    TimeManager& _timeManager;
    Progress& _playerProgress;
    bool _subscribed = false;
};

}  // namespace glimvale
