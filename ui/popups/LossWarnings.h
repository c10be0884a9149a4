#pragma once

#include <optional>
#include <string>

#include "presentation/pool/SpriteLibrary.h"

namespace glimvale {

// What a player who gives up on a lost level would lose, as the extra-moves offer's warnings
// tell it: the prize-bar step this level's task items would complete, the DovrasGift chest
// streak and the mega spinner's wins.
struct LossStakes {
    // The running prize-bar event's current step, when the event is unlocked and running.
    struct PrizeStep {
        std::string taskSprite;
        int taskAmount = 0;
        int currentStepProgress = 0;
    };
    std::optional<PrizeStep> prizeStep;
    int prizeTaskDestroyedCount = 0;
    bool dovrasGiftUnlocked = false;
    int consecutiveDovrasWinsCount = 0;
    bool megaSpinnerUnlocked = false;
    int megaSpinnerWinsCount = 0;

    // The level's task items reach the step's remainder: finishing the step exactly counts.
    bool PrizeStepAtStake() const;
    bool DovrasGiftAtStake() const;
    // Ten wins make the mega spinner active; nine are not yet at stake.
    bool MegaSpinnerAtStake() const;
    // The chest the streak has earned; none for a streak of 0.
    std::optional<SpriteTag> DovrasGiftChest() const;
};

// Which warnings the offer has already shown in this loss.
struct LossWarningsShown {
    bool prizeStep = false;
    bool dovrasGiftAndMegaSpinner = false;
};

enum class LossStep {
    PrizeStepWarning,           // the prize-bar step would be lost
    DovrasGiftAndMegaSpinner,   // the chest streak and the mega spinner would be lost
    LevelLost,                  // nothing more to warn of: the level counts as lost
};

// The next step of the warning cascade, one step per press of "leave" on the offer: each
// warning at most once, then the loss.
LossStep NextLossStep(const LossStakes& stakes, const LossWarningsShown& shown);

}  // namespace glimvale
