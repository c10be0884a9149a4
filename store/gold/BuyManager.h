#pragma once

#include <string>

#include "core/constants/Constants.h"
#include "platform/di/Container.h"

namespace glimvale {

class LifeManager;
class Progress;
class ProgressUtilities;
struct LevelStartedEventArgs;

namespace Utils {

// Spends the player's gold on goods: power-ups, boosters, a refill of lives and extra moves
// after running out of them. Each purchase takes the price first (ProgressUtilities::
// RemoveGoldFromPlayer) and grants only when that returned: short of gold, the hub hears
// InsufficientGold, InsufficientGoldException ends the caller's action and nothing changes.
// The prices are the economy table's (Constants::Cost, CostCalculator).
//
// Extra moves are granted by the level itself on the hub's ReturnedToLevel, which carries the
// identifier of the level being played: the manager keeps it from LevelStarted.
class BuyManager {
public:
    using Inject = di::Inject<LifeManager&, Progress&, ProgressUtilities&>;

    static constexpr int PackSize = 3;

    BuyManager(LifeManager& lifeManager, Progress& progress, ProgressUtilities& progressUtilities);
    ~BuyManager();
    BuyManager(const BuyManager&) = delete;
    BuyManager& operator=(const BuyManager&) = delete;

    // Three of the power-up, then a synchronisation.
    void BuyPowerUp(Constants::PowerUpType powerUpType);
    // Three of the booster (bomb, rocket or spinner), then a synchronisation. Another kind is
    // refused before any gold is taken.
    void BuyBooster(Constants::ItemType boosterType);
    // Lives filled to the most, then a synchronisation.
    void BuyMoreLive();
    // The extra moves after `retryCount` losses of this attempt: ReturnedToLevel with it.
    void BuyMoves(int retryCount);

    // Adds three; another kind is std::out_of_range naming the parameter.
    void IncreasePowerUpCount(Constants::PowerUpType powerUpType);
    void IncreaseBoosterCount(Constants::ItemType boosterType);

private:
    void LevelStartedEventHandler(const LevelStartedEventArgs& args);

    LifeManager& _lifeManager;
    Progress& _progress;
    ProgressUtilities& _progressUtilities;
    std::string _currentLevelId;
};

}  // namespace Utils
}  // namespace glimvale
