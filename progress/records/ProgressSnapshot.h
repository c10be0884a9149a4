#pragma once

#include "platform/di/Container.h"

namespace glimvale {

class LifeManager;
class Progress;

// What the player's progress was when the level started, taken when the board is created.
// The level-start charge (a life, the streaks) and the refund on a win are not part of it
// yet: for now it only remembers the values.
class ProgressSnapshot {
public:
    using Inject = di::Inject<LifeManager&, Progress&>;

    ProgressSnapshot(LifeManager& lifeManager, Progress& progress);
    ProgressSnapshot(const ProgressSnapshot&) = delete;
    ProgressSnapshot& operator=(const ProgressSnapshot&) = delete;

    int Life() const { return _life; }
    int ConsecutiveWinsCount() const { return _consecutiveWinsCount; }
    int ConsecutiveDovrasWinsCount() const { return _consecutiveDovrasWinsCount; }
    int MegaSpinnerWinsCount() const { return _megaSpinnerWinsCount; }

    // True when the mega spinner was active as the level started.
    bool IsMegaSpinnerActive() const;

private:
    int _life;
    int _consecutiveWinsCount;
    int _consecutiveDovrasWinsCount;
    int _megaSpinnerWinsCount;
};

}  // namespace glimvale
