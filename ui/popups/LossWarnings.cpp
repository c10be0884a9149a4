/*
 * Decides from plain counters which warning, if any, comes before the loss. NextLossStep reads the
 * stakes and the shown flags but changes neither, so the caller has to set a flag once its warning
 * was shown, or the same step comes back.
 */
#include "ui/popups/LossWarnings.h"

namespace glimvale {

namespace {

constexpr int MegaSpinnerWinsAtStake = 10;

}  // namespace

bool LossStakes::PrizeStepAtStake() const {
    // With a taskAmount of 20 and progress 15 the remainder is 5: 5 destroyed items put the step
    // at stake, 4 do not.
    return prizeStep && prizeStep->taskAmount - prizeStep->currentStepProgress <= prizeTaskDestroyedCount;
}

bool LossStakes::DovrasGiftAtStake() const { return dovrasGiftUnlocked && consecutiveDovrasWinsCount > 0; }

bool LossStakes::MegaSpinnerAtStake() const {
    return megaSpinnerUnlocked && megaSpinnerWinsCount >= MegaSpinnerWinsAtStake;
}

std::optional<SpriteTag> LossStakes::DovrasGiftChest() const {
    switch (consecutiveDovrasWinsCount) {
    case 0:
        return std::nullopt;
    case 1:
        return SpriteTag::DovrasGiftBronze;
    case 2:
        return SpriteTag::DovrasGiftIron;
    default:
        // Streaks above 3 stay at gold; a negative count gives no chest.
        return consecutiveDovrasWinsCount > 2 ? std::optional(SpriteTag::DovrasGiftGold) : std::nullopt;
    }
}

LossStep NextLossStep(const LossStakes& stakes, const LossWarningsShown& shown) {
    if (!shown.prizeStep && stakes.PrizeStepAtStake())
        return LossStep::PrizeStepWarning;
    if (shown.dovrasGiftAndMegaSpinner || (!stakes.DovrasGiftAtStake() && !stakes.MegaSpinnerAtStake()))
        return LossStep::LevelLost;
    return LossStep::DovrasGiftAndMegaSpinner;
}

}  // namespace glimvale
