#pragma once

#include <cstdint>
#include <string>

#include "platform/di/Container.h"

namespace glimvale {

class Progress;
class TimeManager;

// The rules of the player's lives and their countdown. The lives live in the progress record.
// Taking, giving and regenerating lives are not part of it yet: it answers questions only.
class LifeManager {
public:
    using Inject = di::Inject<TimeManager&, Progress&>;

    static constexpr int MaxLives = 5;
    static constexpr std::int64_t ReplenishTimeInSeconds = 1800;

    LifeManager(TimeManager& timeManager, Progress& playerProgress);
    LifeManager(const LifeManager&) = delete;
    LifeManager& operator=(const LifeManager&) = delete;

    // True when the record holds an unlimited-lives bonus that is active now.
    bool InfiniteLifeIsActive() const;
    bool IsLifeFull() const;
    // Seconds until the next life: 1800 minus the whole seconds since the countdown started.
    // Negative once a life is overdue.
    std::int64_t GetRemainingLifeReplenishTimeInSeconds() const;
    // "hh:mm:ss" when at least an hour is left, else "mm:ss": the time left of unlimited lives
    // while they are active, otherwise the time until the next life (never below 00:00).
    std::string GetLifeCountdownText() const;

private:
    TimeManager& _timeManager;
    Progress& _playerProgress;
};

}  // namespace glimvale
