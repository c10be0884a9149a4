/*
 * Sells goods in a fixed order: check the kind, take the price, grant the goods, then for
 * power-ups and boosters start a synchronisation. RemoveGoldFromPlayer throws when gold is short,
 * so the steps after it do not run. The level identifier arrives separately, through the hub's
 * LevelStarted event, and serves BuyMoves alone.
 */
#include "store/gold/BuyManager.h"

#include <stdexcept>

#include "core/events/EventManager.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"

namespace glimvale::Utils {

namespace {

using Constants::ItemType;
using Constants::PowerUpType;

bool IsBooster(ItemType kind) {
    return kind == ItemType::Bomb || kind == ItemType::Rocket || kind == ItemType::Spinner;
}

}  // namespace

BuyManager::BuyManager(LifeManager& lifeManager, Progress& progress,
                       ProgressUtilities& progressUtilities)
    : _lifeManager(lifeManager), _progress(progress), _progressUtilities(progressUtilities) {
    // The hub is static and this subscription names the object, so the destructor must remove the
    // same pair. A level started before construction goes unheard, and the identifier stays empty
    // until the next one.
    EventManager::OnLevelStarted.Subscribe(this, &BuyManager::LevelStartedEventHandler);
}

BuyManager::~BuyManager() {
    EventManager::OnLevelStarted.Unsubscribe(this, &BuyManager::LevelStartedEventHandler);
}

void BuyManager::LevelStartedEventHandler(const LevelStartedEventArgs& args) {
    _currentLevelId = args.LevelID;
}

void BuyManager::BuyPowerUp(PowerUpType powerUpType) {
    // A kind without a price gives null here, which ends the purchase while the gold is still
    // untouched.
    const int* price = Constants::Cost::BuyPowerUpCost.TryGet(powerUpType);
    if (!price)
        throw std::out_of_range("powerUpType");
    _progressUtilities.RemoveGoldFromPlayer(*price);
    IncreasePowerUpCount(powerUpType);
    _progress.SyncProgressWithFirestoreAsyncFireAndForget();
}

void BuyManager::BuyBooster(ItemType boosterType) {
    if (!IsBooster(boosterType))
        throw std::out_of_range("boosterType");
    _progressUtilities.RemoveGoldFromPlayer(Constants::Cost::BuyBoosterBaseCost);
    IncreaseBoosterCount(boosterType);
    _progress.SyncProgressWithFirestoreAsyncFireAndForget();
}

void BuyManager::BuyMoreLive() {
    _progressUtilities.RemoveGoldFromPlayer(Constants::Cost::BuyLifeBaseCost);
    _lifeManager.FullLive();
}

void BuyManager::BuyMoves(int retryCount) {
    // The price follows the retry count: the tests pay 900 for counts 0 and 1, and 1900 for 2.
    _progressUtilities.RemoveGoldFromPlayer(CostCalculator::CostOfExtraMoves(retryCount));
    EventManager::ReturnedToLevel(_currentLevelId, retryCount);
}

void BuyManager::IncreasePowerUpCount(PowerUpType powerUpType) {
    // Checked again because this method is public and can be called without a purchase; it takes
    // no gold and starts no synchronisation.
    if (!Constants::Cost::BuyPowerUpCost.TryGet(powerUpType))
        throw std::out_of_range("powerUpType");
    _progressUtilities.GivePowerUpToPlayer(powerUpType, PackSize);
}

void BuyManager::IncreaseBoosterCount(ItemType boosterType) {
    if (!IsBooster(boosterType))
        throw std::out_of_range("boosterType");
    _progressUtilities.GiveBoosterToPlayer(boosterType, PackSize);
}

}  // namespace glimvale::Utils
