/*
 * Charges a level start against the record as a loss and undoes that charge when the level is won.
 * The counts are copied out before the charge overwrites them, and a win writes the copied streaks
 * back.
 */
#include "progress/records/ProgressSnapshot.h"

#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"

namespace glimvale {

ProgressSnapshot::ProgressSnapshot(LifeManager& lifeManager, Progress& progress,
                                   ProgressUtilities& progressUtilities)
    : _lifeManager(lifeManager), _progress(progress), _progressUtilities(progressUtilities) {
    UpdateProgress();
}

// A second call would copy the already charged values, so a later win could no longer restore the
// streaks.
void ProgressSnapshot::UpdateProgress() {
    _life = _progress.Life();
    _consecutiveWinsCount = _progress.ConsecutiveWinsCount();
    _consecutiveDovrasWinsCount = _progress.ConsecutiveDovrasWinsCount();
    _megaSpinnerWinsCount = _progress.MegaSpinnerWinsCount();

    _lifeManager.RemoveLifeFromPlayer(1, true);
    if (_progressUtilities.IsMegaSpinnerActive())
        _progressUtilities.SetMegaSpinnerWinsCount(0);
    _progressUtilities.SetConsecutiveDovrasWinsCount(0);
    _progressUtilities.SetConsecutiveWinsCount(0);
    _progressUtilities.IncreaseConsecutiveFailCount();
    _progress.SyncProgressWithFirestoreAsyncFireAndForget();
}

void ProgressSnapshot::RevertProgressWithLevelWin() {
    // Adds one life instead of writing _life back: a start at 0 lives took none, yet its win
    // leaves 1.
    _lifeManager.AddLifeToPlayer(1, true);
    _progressUtilities.SetConsecutiveWinsCount(_consecutiveWinsCount);
    _progressUtilities.SetConsecutiveDovrasWinsCount(_consecutiveDovrasWinsCount);
    _progressUtilities.SetMegaSpinnerWinsCount(_megaSpinnerWinsCount);
    // No copy of this count is kept, so a streak of 1 before the start becomes 2 during the level
    // and 0 after a win.
    _progressUtilities.ResetConsecutiveFailCount();
}

bool ProgressSnapshot::IsMegaSpinnerActive() const {
    return _megaSpinnerWinsCount == ProgressUtilities::MegaSpinnerActiveWins;
}

}  // namespace glimvale
