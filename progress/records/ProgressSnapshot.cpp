#include "progress/records/ProgressSnapshot.h"

#include "core/constants/Constants.h"
#include "progress/records/Progress.h"

namespace glimvale {

ProgressSnapshot::ProgressSnapshot([[maybe_unused]] LifeManager& lifeManager, Progress& progress)
    : _life(progress.Life()),
      _consecutiveWinsCount(progress.ConsecutiveWinsCount()),
      _consecutiveDovrasWinsCount(progress.ConsecutiveDovrasWinsCount()),
      _megaSpinnerWinsCount(progress.MegaSpinnerWinsCount()) {}

bool ProgressSnapshot::IsMegaSpinnerActive() const {
    return _megaSpinnerWinsCount == Constants::MegaSpinnerMaxFillStep;
}

}  // namespace glimvale
