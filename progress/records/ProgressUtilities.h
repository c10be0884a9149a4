#pragma once

#include <chrono>
#include <optional>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/constants/Constants.h"
#include "platform/di/Container.h"
#include "progress/records/ProgressData.h"

namespace glimvale {

struct IAPProductBundle;
class LevelLibrary;
class LifeManager;
class Progress;
class TimeManager;

// Spending more gold than the player holds. The inventory throws it with its own message;
// a caller that wraps another failure keeps it as the inner error.
class InsufficientGoldException : public std::runtime_error {
public:
    InsufficientGoldException() : std::runtime_error("Insufficient funds!") {}
    explicit InsufficientGoldException(const std::string& message) : std::runtime_error(message) {}
    InsufficientGoldException(const std::string& message, std::exception_ptr inner)
        : std::runtime_error(message), _inner(std::move(inner)) {}

    const std::exception_ptr& Inner() const { return _inner; }

private:
    std::exception_ptr _inner;
};

// Turns game actions into changes of the progress record: gold and stardust, boosters and
// power-ups with their timed unlimited bonuses, streaks, the player level, the settings, and
// the player levels that unlock features. It changes the record only through Progress, so
// every change is validated and announced there.
//
// Grants and spends take amounts of 0 or more: a negative amount is refused with
// "Invalid {0} value '{1}'" ({0} the count's name, such as Gold or Stardust; {1} the amount)
// and changes nothing. A grant that would carry a count past ProgressData::MaxCounterValue
// stops there, so granting never fails on a sum. Kinds outside the booster, power-up or
// setting lists are ignored.
class ProgressUtilities {
public:
    using Inject = di::Inject<Progress&, LifeManager&, TimeManager&, const LevelLibrary&>;

    // Three wins in a row fill the DovrasGift chest; the mega spinner is active at ten.
    static constexpr int MaxConsecutiveDovrasWins = Constants::MaxConsecutiveWinCountForDovrasGift;
    static constexpr int MegaSpinnerActiveWins = Constants::MegaSpinnerMaxFillStep;
    static constexpr int StardustGift = 100;

    ProgressUtilities(Progress& progress, LifeManager& lifeManager, TimeManager& timeManager,
                      const LevelLibrary& levelLibrary);
    ProgressUtilities(const ProgressUtilities&) = delete;
    ProgressUtilities& operator=(const ProgressUtilities&) = delete;

    // Unlocks by player level.
    bool IsBoosterActive(Constants::ItemType boosterType) const;
    bool IsVerarudIvadodiUnLocked() const;
    bool IsDovrasTreasureUnLocked() const;
    bool IsZuzidUvuzUnlocked() const;
    bool IsDovrasGiftUnlock() const;
    bool IsMegaSpinnerUnLock() const;
    bool AvailableLevelsCompleted() const;
    bool IsMegaSpinnerActive() const;

    // Boosters are Bomb, Rocket and Spinner; any other kind has none.
    int GetBoosterCount(Constants::ItemType boosterType) const;
    std::optional<BonusData> GetBoosterBonusData(Constants::ItemType boosterType) const;
    bool InfiniteBoosterIsActive(Constants::ItemType boosterType) const;
    int GetPowerUpCount(Constants::PowerUpType powerUpType) const;

    void AddGoldToPlayer(int amount);
    // Short of gold: raises InsufficientGold, then throws InsufficientGoldException, with
    // nothing changed. Else raises SpentVirtualCurrency, takes the gold and synchronises.
    void RemoveGoldFromPlayer(int amount);
    void AddStardustToPlayer(int amount);
    // Short of stardust: std::runtime_error "Insufficient stardust", nothing changed.
    void RemoveStardustFromPlayer(int amount);

    void GiveBoosterToPlayer(Constants::ItemType boosterType, int amount);
    // One booster less, unless its unlimited bonus is active or none is left.
    void RemoveBoosterFromPlayer(Constants::ItemType boosterType);
    void GivePowerUpToPlayer(Constants::PowerUpType powerUpType, int amount);
    // One power-up less, unless none is left.
    void RemovePowerUpFromPlayer(Constants::PowerUpType powerUpType);

    // One level up, unless the player is at the last level of the library.
    void IncreasePlayerLevel();
    // One level down, then an upload.
    void DecreasePlayerLevel();

    void IncreaseConsecutiveWinsCount();
    void SetConsecutiveWinsCount(int value);
    // Stops at three.
    void IncreaseConsecutiveDovrasWinsCount();
    void SetConsecutiveDovrasWinsCount(int value);
    // Stops at ten, the active mega spinner.
    void IncreaseMegaSpinnerWinsCount();
    void SetMegaSpinnerWinsCount(int value);
    void IncreaseConsecutiveFailCount();
    void ResetConsecutiveFailCount();

    void TogglePreferenceProperty(Constants::PreferenceType preferenceType);

    // The last play becomes the device's time now; a device clock behind the stored time
    // keeps the stored one.
    void TouchLastPlay();
    // Restarts the life countdown at the frame clock's time (see LifeManager).
    void TouchLifeCountdownStartTimestamp();

    // Extends an unlimited bonus by `duration` (see BonusData::Extended).
    void IncreaseInfiniteLifeBonus(std::chrono::duration<double> duration);
    void IncreaseInfiniteBombBoosterBonus(std::chrono::duration<double> duration);
    void IncreaseInfiniteRocketBoosterBonus(std::chrono::duration<double> duration);
    void IncreaseInfiniteSpinnerBoosterBonus(std::chrono::duration<double> duration);

    // Every count of the bundle added to its purse and every duration to its unlimited bonus.
    // A negative count is refused before anything is stored, so a bundle is never half
    // granted. Neither saves nor uploads: the purchase flow does, at the point it chooses.
    void AddBundleToPlayer(const IAPProductBundle& bundle);
    // `amount` more of stardust, gold, the three boosters and the three power-ups, then an
    // upload; each stops at the most a count holds.
    void AddConsumablesToPlayer(int amount);
    // 100 stardust, then an upload.
    void GiveStardustToPlayer();
    // The current theme's interactions start over, then an upload.
    void RestartCurrentTheme();
    // Back to the first theme with nothing done, then an upload.
    void ResetThemeProgress();

private:
    Progress& _progress;
    LifeManager& _lifeManager;
    TimeManager& _timeManager;
    const LevelLibrary& _levelLibrary;
};

}  // namespace glimvale
