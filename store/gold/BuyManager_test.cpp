/*
 * Runs BuyManager against the PlayerServices fixture, giving each player a chosen amount of gold
 * and comparing gold, counts and lives after the purchase. Prices appear as plain numbers, so a
 * change in the economy table shows up here as a failure. Hub events are checked through
 * PurchaseLog, which must exist before the purchase it is to record.
 */
#include "store/gold/BuyManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "progress/testing/PlayerServices.h"

namespace glimvale::Utils {
namespace {

using Constants::ItemType;
using Constants::PowerUpType;
using testing::PlayerServices;
using testing::PlayerServicesStart;

// Only gold and lives differ from the fixture's starting record. The default of 5 lives equals the
// full count that the refill test expects.
ProgressData WithGold(int gold, int life = 5) {
    ProgressData record(PlayerServicesStart);
    record.Gold = gold;
    record.Life = life;
    return record;
}

// What the hub heard of a purchase: refusals and the moves handed back.
struct PurchaseLog {
    // The hub outlives each test, so the destructor has to undo both subscriptions or later events
    // would reach a dead log. Both handlers write to one list, which keeps the order between the
    // two kinds of event.
    PurchaseLog() {
        EventManager::OnInsufficientGold.Subscribe(this, &PurchaseLog::Insufficient);
        EventManager::OnReturnedToLevel.Subscribe(this, &PurchaseLog::Returned);
    }
    ~PurchaseLog() {
        EventManager::OnInsufficientGold.Unsubscribe(this, &PurchaseLog::Insufficient);
        EventManager::OnReturnedToLevel.Unsubscribe(this, &PurchaseLog::Returned);
    }
    void Insufficient(const EventArgsBase&) { lines.push_back("InsufficientGold"); }
    void Returned(const ReturnedToLevelEventArgs& args) {
        lines.push_back("ReturnedToLevel(" + args.levelID + ", " + std::to_string(args.returnCount) + ")");
    }
    std::vector<std::string> lines;
};

TEST(BuyManagerTest, EachPurchaseTakesItsPriceAndGrantsAPackOfThree) {
    const struct {
        const char* name;
        int gold;
        void (*buy)(BuyManager&);
        // A pointer to the getter lets one loop read a different count for each row.
        int (Progress::*count)() const;
        // The remainder pins the price: 1000 less 900 leaves 100 for the wrecking ball, and 950
        // less 900 leaves 50 for the rocket.
        int goldLeft;
    } cases[] = {
        {"hammer", 300, [](BuyManager& b) { b.BuyPowerUp(PowerUpType::Hammer); }, &Progress::HammerPowerUp, 0},
        {"wrecking ball", 1000, [](BuyManager& b) { b.BuyPowerUp(PowerUpType::WreckingBall); },
         &Progress::WreckingBallPowerUp, 100},
        {"magic brush", 600, [](BuyManager& b) { b.BuyPowerUp(PowerUpType::MagicBrush); },
         &Progress::MagicBrushPowerUp, 0},
        {"bomb", 900, [](BuyManager& b) { b.BuyBooster(ItemType::Bomb); }, &Progress::BombBoosterCount, 0},
        {"rocket", 950, [](BuyManager& b) { b.BuyBooster(ItemType::Rocket); }, &Progress::RocketBoosterCount, 50},
        {"spinner", 900, [](BuyManager& b) { b.BuyBooster(ItemType::Spinner); }, &Progress::SpinnerBoosterCount, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new player for each row keeps one purchase from changing the gold or counts of the
        // next.
        PlayerServices player(WithGold(c.gold));
        BuyManager buy(player.lifeManager, player.progress, player.utilities);
        const int before = (player.progress.*c.count)();
        c.buy(buy);
        EXPECT_EQ((player.progress.*c.count)(), before + 3);
        EXPECT_EQ(player.progress.Gold(), c.goldLeft);
    }
}

TEST(BuyManagerTest, ShortOfGoldNothingIsTakenOrGrantedAndTheStoreIsOffered) {
    // One coin less than the hammer's price of 300, so this is the closest amount that must still
    // be refused.
    PlayerServices player(WithGold(299));
    BuyManager buy(player.lifeManager, player.progress, player.utilities);
    PurchaseLog log;
    const int hammers = player.progress.HammerPowerUp();
    EXPECT_THROW(buy.BuyPowerUp(PowerUpType::Hammer), InsufficientGoldException);
    EXPECT_THROW(buy.BuyMoves(0), InsufficientGoldException);
    EXPECT_EQ(player.progress.Gold(), 299);
    EXPECT_EQ(player.progress.HammerPowerUp(), hammers);
    // ElementsAre matches the whole list, so this also proves that the refused BuyMoves sent no
    // ReturnedToLevel.
    EXPECT_THAT(log.lines, ::testing::ElementsAre("InsufficientGold", "InsufficientGold"));
}

TEST(BuyManagerTest, LivesAreFilledForTheirPrice) {
    PlayerServices player(WithGold(900, 2));
    BuyManager buy(player.lifeManager, player.progress, player.utilities);
    buy.BuyMoreLive();
    EXPECT_EQ(player.progress.Life(), 5);
    EXPECT_EQ(player.progress.Gold(), 0);
}

TEST(BuyManagerTest, ExtraMovesCostMoreAfterTheSecondLossAndReturnToTheLevelPlayed) {
    // The sum of the three prices below, 3700, so the last purchase ends at exactly zero.
    PlayerServices player(WithGold(900 + 900 + 1900));
    BuyManager buy(player.lifeManager, player.progress, player.utilities);
    PurchaseLog log;
    // Sent after the manager is built, since it learns the level only from events it hears while
    // subscribed.
    EventManager::LevelStarted("Level 3", 20, nullptr, 3700, 5, 0, 9, 11, false);
    buy.BuyMoves(0);
    EXPECT_EQ(player.progress.Gold(), 2800);
    buy.BuyMoves(1);
    EXPECT_EQ(player.progress.Gold(), 1900);
    buy.BuyMoves(2);
    EXPECT_EQ(player.progress.Gold(), 0);
    EXPECT_THAT(log.lines, ::testing::ElementsAre("ReturnedToLevel(Level 3, 0)", "ReturnedToLevel(Level 3, 1)",
                                                  "ReturnedToLevel(Level 3, 2)"));
}

TEST(BuyManagerTest, AKindOutsideTheTablesIsRefusedBeforeAnyGoldIsTaken) {
    PlayerServices player(WithGold(5000));
    BuyManager buy(player.lifeManager, player.progress, player.utilities);
    // MagicBall is a valid ItemType but not one of the three boosters, and 5000 gold rules out a
    // shortage as the reason for the refusal.
    EXPECT_THROW(buy.BuyBooster(ItemType::MagicBall), std::out_of_range);
    // The cast makes a value with no entry in the price table, which takes the null branch of the
    // lookup.
    EXPECT_THROW(buy.BuyPowerUp(static_cast<PowerUpType>(7)), std::out_of_range);
    EXPECT_EQ(player.progress.Gold(), 5000);
}

}  // namespace
}  // namespace glimvale::Utils
