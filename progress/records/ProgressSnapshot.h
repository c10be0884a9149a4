#pragma once

#include "platform/di/Container.h"

namespace glimvale {

class LifeManager;
class Progress;
class ProgressUtilities;

// Starting a level charges it in advance as a loss, so that leaving it by any means, closing
// the program included, counts as losing it: making the snapshot takes a life (none while
// unlimited lives are active or none is left), ends both win streaks and the active mega
// spinner, adds one to the loss streak and synchronises at once. The snapshot remembers what
// the start took; a win gives it back. One snapshot per level, made with the board.
class ProgressSnapshot {
public:
    using Inject = di::Inject<LifeManager&, Progress&, ProgressUtilities&>;

    ProgressSnapshot(LifeManager& lifeManager, Progress& progress,
                     ProgressUtilities& progressUtilities);
    ProgressSnapshot(const ProgressSnapshot&) = delete;
    ProgressSnapshot& operator=(const ProgressSnapshot&) = delete;

    // The values as the level started.
    int Life() const { return _life; }
    int ConsecutiveWinsCount() const { return _consecutiveWinsCount; }
    int ConsecutiveDovrasWinsCount() const { return _consecutiveDovrasWinsCount; }
    int MegaSpinnerWinsCount() const { return _megaSpinnerWinsCount; }

    // The level-start charge; the constructor runs it.
    void UpdateProgress();
    // The win's refund: a life back (up to five), the streaks and the mega spinner as they
    // were, the loss streak cleared. It does not synchronise: the win's bookkeeping that
    // follows does.
    void RevertProgressWithLevelWin();

    // True when the mega spinner was active as the level started (the record's count is
    // already 0 during the level).
    bool IsMegaSpinnerActive() const;

private:
    LifeManager& _lifeManager;
    Progress& _progress;
    ProgressUtilities& _progressUtilities;
    int _life = 0;
    int _consecutiveWinsCount = 0;
    int _consecutiveDovrasWinsCount = 0;
    int _megaSpinnerWinsCount = 0;
};

}  // namespace glimvale
