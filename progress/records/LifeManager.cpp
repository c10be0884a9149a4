/*
 * Initialize, the one-second tick and the event after a login sync all end in
 * CheckLifeRecoveryCountdownElapsed, which turns the time since the stored countdown start into
 * lives. No life count is kept here: the methods read and write Progress, and LifeChanged follows
 * once the new count is stored. Two clocks are in play: the countdown runs on the frame time of
 * TimeManager, while the unlimited bonus is judged on the device clock at the moment of the call.
 */
#include "progress/records/LifeManager.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <tuple>

#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "core/extensions/TimestampExtensions.h"
#include "progress/records/Progress.h"
#include "progress/records/TimeManager.h"

namespace glimvale {

// The return type is deduced, so this has to be defined above Initialize and Dispose, which both
// use it.
auto LifeManager::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnTickedForASecond, &LifeManager::TickedForASecondEventHandler),
        Handle(EventManager::OnProgressDataSyncedAfterLoginStatusChanged,
               &LifeManager::ProgressDataSyncedAfterLoginStatusChangedEventHandler)};
}

namespace {

// Whole seconds from `from` to `to`, cut toward zero.
std::int64_t WholeSecondsBetween(Orvek::Extensions::Timestamp from,
                                 Orvek::Extensions::Timestamp to) {
    // The cast drops the fraction: 1799.9 seconds count as 1799, and -0.5 as 0.
    return std::chrono::duration_cast<std::chrono::seconds>(Orvek::Extensions::Minus(to, from))
        .count();
}

}  // namespace

LifeManager::LifeManager(TimeManager& timeManager, Progress& playerProgress)
    : _timeManager(timeManager), _playerProgress(playerProgress) {}

LifeManager::~LifeManager() {
    // Without this the hub could still call handlers of a destroyed manager. A second Dispose does
    // nothing.
    Dispose();
}

void LifeManager::Initialize() {
    // A repeated Initialize must not subscribe twice, or each tick would run the check twice. The
    // check below still runs each time.
    if (!_subscribed) {
        SubscribeAll(this, HubHandlers());
        _subscribed = true;
    }
    CheckLifeRecoveryCountdownElapsed();
}

void LifeManager::Dispose() {
    if (!_subscribed)
        return;
    UnsubscribeAll(this, HubHandlers());
    _subscribed = false;
}

void LifeManager::TickedForASecondEventHandler(const TickedForASecondEventArgs&) {
    CheckLifeRecoveryCountdownElapsed();
}

void LifeManager::ProgressDataSyncedAfterLoginStatusChangedEventHandler(const EventArgsBase&) {
    CheckLifeRecoveryCountdownElapsed();
}

void LifeManager::CheckLifeRecoveryCountdownElapsed() {
    const Orvek::Extensions::Timestamp now = _timeManager.GetCurrentTime();
    const std::int64_t elapsed =
        WholeSecondsBetween(_playerProgress.LifeCountdownStartTimestamp(), now);
    if (elapsed < ReplenishTimeInSeconds)
        return;
    // For 65 minutes, 3900 seconds give 2 lives and a rest of 300, so the new start lies 5 minutes
    // back and that time counts towards the next life.
    const std::int64_t earned = elapsed / ReplenishTimeInSeconds;
    const std::int64_t rest = elapsed % ReplenishTimeInSeconds;
    // LifeChanged goes out from here while the old countdown start is still stored.
    AddLifeToPlayer(
        static_cast<int>(std::min<std::int64_t>(earned, std::numeric_limits<int>::max())), false);
    _playerProgress.SetLifeCountdownStartTimestamp(
        Orvek::Extensions::Minus(now, std::chrono::seconds(rest)));
}

void LifeManager::AddLifeToPlayer(int amount, bool addedByLevelWin) {
    if (amount <= 0 || _playerProgress.Life() >= MaxLives)
        return;
    // Lowering the current count first keeps the sum within 5 without overflow: 4 lives plus 3
    // become min(4, 2) + 3 = 5.
    _playerProgress.SetLife(std::min(_playerProgress.Life(), MaxLives - amount) + amount);
    RaiseLifeChanged(amount, addedByLevelWin);
}

void LifeManager::RemoveLifeFromPlayer(int amount, bool removedByLevelStart) {
    if (amount <= 0 || _playerProgress.Life() <= 0 || InfiniteLifeIsActive())
        return;
    // This has to come before the countdown restart, so that a refused call leaves the record as
    // it was.
    if (amount > _playerProgress.Life())
        throw std::invalid_argument("Life cannot be less than zero");
    // While lives are full the start can be almost 30 minutes old. Kept at 20 minutes old, it
    // would bring the next life after 10 minutes instead of 30.
    if (IsLifeFull())
        TouchLifeCountdownStartTimestamp();
    _playerProgress.SetLife(_playerProgress.Life() - amount);
    RaiseLifeChanged(-amount, removedByLevelStart);
}

// Call it after SetLife, since the count and the empty and full flags are read from the record.
void LifeManager::RaiseLifeChanged(int amountOfChange, bool changedByLevel) const {
    const int current = _playerProgress.Life();
    EventManager::LifeChanged(amountOfChange, current, current == 0, current == MaxLives,
                              changedByLevel);
}

bool LifeManager::InfiniteLifeIsActive() const {
    const auto& bonus = _playerProgress.InfiniteLifeBonus();
    return bonus && bonus->BonusIsActive(_timeManager.ReadDeviceClock());
}

void LifeManager::SetInfiniteLife(std::chrono::duration<double> duration) {
    _playerProgress.SetInfiniteLifeBonus(BonusData::Extended(
        _playerProgress.InfiniteLifeBonus(), _timeManager.ReadDeviceClock(), duration));
}

void LifeManager::SetMaximumLife() {
    _playerProgress.SetLife(MaxLives);
}

void LifeManager::FullLive() {
    _playerProgress.SetLife(MaxLives);
    _playerProgress.SyncProgressWithFirestoreAsyncFireAndForget();
}

bool LifeManager::IsLifeFull() const {
    return _playerProgress.Life() > MaxLives - 1;
}

std::int64_t LifeManager::GetRemainingLifeReplenishTimeInSeconds() const {
    return ReplenishTimeInSeconds -
           WholeSecondsBetween(_playerProgress.LifeCountdownStartTimestamp(),
                               _timeManager.GetCurrentTime());
}

std::string LifeManager::GetLifeCountdownText() const {
    // The bonus is dereferenced only when InfiniteLifeIsActive has found one.
    const std::int64_t remaining =
        InfiniteLifeIsActive()
            ? WholeSecondsBetween(_timeManager.GetCurrentTime(),
                                  _playerProgress.InfiniteLifeBonus()->EndTimestamp)
            : GetRemainingLifeReplenishTimeInSeconds();
    // An overdue life shows as 00:00 rather than as a negative time.
    const std::int64_t seconds = std::max<std::int64_t>(remaining, 0);
    // 7384 seconds give 2 hours, 184 / 60 = 3 minutes and 4 seconds, shown as 02:03:04.
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds % 3600 / 60;

    char text[48];
    if (hours > 0) {
        std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, hours, minutes,
                      seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64, minutes, seconds % 60);
    }
    return text;
}

void LifeManager::TouchLifeCountdownStartTimestamp(
    std::optional<Orvek::Extensions::Timestamp> timestamp) {
    // The setter in Progress throws on a time earlier than the stored one, which the comparison
    // below prevents.
    const Orvek::Extensions::Timestamp start = timestamp.value_or(_timeManager.GetCurrentTime());
    // A clock set back (or a cloud copy from a device ahead of this one) must not move the
    // countdown back, nor fail the level start that restarts it.
    if (start >= _playerProgress.LifeCountdownStartTimestamp())
        _playerProgress.SetLifeCountdownStartTimestamp(start);
}

}  // namespace glimvale
