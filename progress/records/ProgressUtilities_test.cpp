/*
 * Runs ProgressUtilities against a PlayerServices fixture and checks three things: the values in
 * the record, the order of the events and what was saved. A test builds its own player, from the
 * default start or from a record prepared beforehand, and moves time by setting deviceNow or
 * calling Advance. ProgressEventLog collects event lines for comparison, and it is created after
 * the player so that only the tested calls show up. Tables of cases cover rules shared by several
 * methods, mostly through member pointers or small lambdas. Expected numbers build on the default
 * counts, such as 2000 gold and 5, 3 and 1 boosters.
 */
#include "progress/records/ProgressUtilities.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>

#include "core/extensions/TimestampExtensions.h"
#include "progress/records/IAPProductBundle.h"
#include "progress/records/RecordJson.h"
#include "progress/testing/PlayerServices.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Constants::PowerUpType;
using Constants::PreferenceType;
using Orvek::Extensions::AddSeconds;
using ::testing::ElementsAre;
using testing::PlayerServices;
using testing::PlayerServicesStart;
using testing::ProgressEventLog;

// Sets the level straight into the record, before any Progress exists, so a test can start at a
// level without climbing to it.
ProgressData AtPlayerLevel(int level) {
    ProgressData record(PlayerServicesStart);
    record.PlayerLevel = level;
    return record;
}

TEST(ProgressUtilitiesTest, FeaturesUnlockAtTheirPlayerLevels) {
    using Check = bool (ProgressUtilities::*)() const;
    // firstLevel is the lowest level at which the check is true. Testing it and the level below
    // pins the border from both sides: 21 must be locked and 22 unlocked for the first row.
    const struct {
        const char* name;
        Check unlocked;
        int firstLevel;
    } cases[] = {
        {"Verarud Ivadodi", &ProgressUtilities::IsVerarudIvadodiUnLocked, 22},
        {"DovrasTreasure", &ProgressUtilities::IsDovrasTreasureUnLocked, 23},
        {"Zuzid Uvuz", &ProgressUtilities::IsZuzidUvuzUnlocked, 24},
        {"DovrasGift", &ProgressUtilities::IsDovrasGiftUnlock, 31},
        {"mega spinner", &ProgressUtilities::IsMegaSpinnerUnLock, 44},
        {"all levels completed", &ProgressUtilities::AvailableLevelsCompleted, 200},
    };
    for (const auto& feature : cases) {
        // The temporary player lives until the call through the member pointer has returned its
        // bool, so no named fixture is needed and the two levels share no state.
        EXPECT_FALSE((PlayerServices(AtPlayerLevel(feature.firstLevel - 1)).utilities.*
                      feature.unlocked)())
            << feature.name;
        EXPECT_TRUE(
            (PlayerServices(AtPlayerLevel(feature.firstLevel)).utilities.*feature.unlocked)())
            << feature.name;
    }
}

TEST(ProgressUtilitiesTest, BoostersAreTheBombRocketAndSpinnerFromLevelSeven) {
    // The last three kinds are tried at level 50, far above the unlock, so a false there can only
    // come from the kind having no row in the booster table.
    const struct {
        ItemType kind;
        int level;
        bool active;
    } cases[] = {
        {ItemType::Bomb, 6, false},          {ItemType::Bomb, 7, true},
        {ItemType::Rocket, 7, true},         {ItemType::Spinner, 6, false},
        {ItemType::Spinner, 7, true},        {ItemType::RocketHorizontal, 50, false},
        {ItemType::RocketVertical, 50, false}, {ItemType::MagicBall, 50, false},
    };
    for (const auto& [kind, level, active] : cases) {
        PlayerServices player(AtPlayerLevel(level));
        EXPECT_EQ(player.utilities.IsBoosterActive(kind), active)
            << Constants::ToString(kind) << " at " << level;
    }
}

TEST(ProgressUtilitiesTest, CountsAndBonusesByKind) {
    PlayerServices player;
    // The bonus covers the first 60 seconds from the start, where the device clock of a new player
    // stands.
    player.progress.SetInfiniteRocketBoosterBonus(
        BonusData(PlayerServicesStart, AddSeconds(PlayerServicesStart, 60)));
    // Has to be a reference, since ProgressUtilities can't be copied.
    auto& utilities = player.utilities;

    EXPECT_EQ(utilities.GetBoosterCount(ItemType::Bomb), 5);
    EXPECT_EQ(utilities.GetBoosterCount(ItemType::Rocket), 3);
    EXPECT_EQ(utilities.GetBoosterCount(ItemType::Spinner), 1);
    EXPECT_EQ(utilities.GetBoosterCount(ItemType::RocketVertical), 0);
    EXPECT_EQ(utilities.GetPowerUpCount(PowerUpType::Hammer), 5);
    EXPECT_EQ(utilities.GetPowerUpCount(PowerUpType::WreckingBall), 3);
    EXPECT_EQ(utilities.GetPowerUpCount(PowerUpType::MagicBrush), 1);
    // A value outside the list must read as 0 instead of failing.
    EXPECT_EQ(utilities.GetPowerUpCount(static_cast<PowerUpType>(7)), 0);
    EXPECT_TRUE(utilities.InfiniteBoosterIsActive(ItemType::Rocket));
    EXPECT_FALSE(utilities.InfiniteBoosterIsActive(ItemType::Bomb));
    // Bomb has a row but no bonus, MagicBall has no row at all; both must give an empty optional.
    EXPECT_EQ(utilities.GetBoosterBonusData(ItemType::Bomb), std::nullopt);
    EXPECT_EQ(utilities.GetBoosterBonusData(ItemType::MagicBall), std::nullopt);
    // The bonus is checked on the device clock at the call.
    player.deviceNow = AddSeconds(PlayerServicesStart, 61);
    // One second past the end the bonus is inactive, though the record was not touched in between.
    EXPECT_FALSE(utilities.InfiniteBoosterIsActive(ItemType::Rocket));
}

TEST(ProgressUtilitiesTest, SpendingAllTheGoldLeavesNoneAndIsToldAndSaved) {
    ProgressData record(PlayerServicesStart);
    // The price equals the purse, the border case that must still succeed.
    record.Gold = 300;
    PlayerServices player(record);
    ProgressEventLog log(&player.progress);

    player.utilities.RemoveGoldFromPlayer(300);

    EXPECT_EQ(player.progress.Gold(), 0);
    // ElementsAre checks order and number as well as text. The spending event must come first, and
    // the GoldChanged line must show a change of -300 to 0 with 300 still held at that moment.
    EXPECT_THAT(log.lines, ElementsAre("SpentVirtualCurrency(300)", "GoldChanged(-300, 0) held 300",
                                       "ProgressDataChanged"));
    // Looks at the saved record, not the one in memory, so it fails if the spend was never written
    // out.
    EXPECT_EQ(PlayerServices::Saved().Gold, 0);
}

TEST(ProgressUtilitiesTest, SpendingMoreGoldThanHeldIsToldAndRefused) {
    ProgressData record(PlayerServicesStart);
    // One short of the price, so that a wrong comparison by a single coin would show.
    record.Gold = 299;
    PlayerServices player(record);
    ProgressEventLog log;
    try {
        player.utilities.RemoveGoldFromPlayer(300);
        // Reached only if nothing was thrown. FAIL leaves the test at once, so the checks below do
        // not run on a purse that was wrongly spent.
        FAIL() << "gold was spent";
    } catch (const InsufficientGoldException& error) {
        EXPECT_STREQ(error.what(), "Insufficient funds!");
    }
    // The refusal raises this event and no other: neither a spending nor a gold change may be
    // told.
    EXPECT_THAT(log.lines, ElementsAre("InsufficientGold"));
    EXPECT_EQ(player.progress.Gold(), 299);
}

TEST(ProgressUtilitiesTest, SpendingMoreStardustThanHeldIsRefused) {
    PlayerServices player;
    player.utilities.AddStardustToPlayer(50);
    try {
        // Asks for 51 with 50 held. The second call then takes exactly 50, which shows both that
        // the refused call left the stardust alone and that spending all of it is allowed.
        player.utilities.RemoveStardustFromPlayer(51);
        FAIL() << "stardust was spent";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Insufficient stardust");
    }
    player.utilities.RemoveStardustFromPlayer(50);
    EXPECT_EQ(player.progress.StarDust(), 0);
}

// Pairs a call with the exact message it must throw. The lambdas capture nothing, so they convert
// to a plain function pointer; one that captured a variable would not compile here.
struct RefusedAmountCase {
    const char* message;
    void (*change)(ProgressUtilities&);
};

TEST(ProgressUtilitiesTest, NegativeAmountsAreRefusedAndChangeNothing) {
    const RefusedAmountCase cases[] = {
        {"Invalid Gold value '-5'", [](ProgressUtilities& u) { u.AddGoldToPlayer(-5); }},
        {"Invalid Gold value '-5'", [](ProgressUtilities& u) { u.RemoveGoldFromPlayer(-5); }},
        {"Invalid Stardust value '-1'", [](ProgressUtilities& u) { u.AddStardustToPlayer(-1); }},
        {"Invalid Stardust value '-1'",
         [](ProgressUtilities& u) { u.RemoveStardustFromPlayer(-1); }},
        {"Invalid BombBooster value '-2'",
         [](ProgressUtilities& u) { u.GiveBoosterToPlayer(ItemType::Bomb, -2); }},
        {"Invalid HammerPowerUp value '-1'",
         [](ProgressUtilities& u) { u.GivePowerUpToPlayer(PowerUpType::Hammer, -1); }},
        {"Invalid Stardust value '-1'", [](ProgressUtilities& u) { u.AddConsumablesToPlayer(-1); }},
        {"Invalid RocketBooster value '-3'",
         [](ProgressUtilities& u) {
             IAPProductBundle bundle;
             // Gold and bombs come before rockets in the sums, so the gold has already been added
             // up when the rocket amount is refused. The unchanged record proves that the sum was
             // not stored.
             bundle.goldAmount = 100;  // nothing of it is granted either
             bundle.rocketBoosterAmount = -3;
             u.AddBundleToPlayer(bundle);
         }},
        {"Invalid bonus duration '-1' in the bundle of product 100",
         [](ProgressUtilities& u) {
             IAPProductBundle bundle;
             // The message gives the product as a number, and 100 is the value of Gold1K.
             bundle.gameProductId = Constants::GameProductId::Gold1K;
             bundle.goldAmount = 100;
             // The spinner duration is the last of the four to be checked, so the loop has to get
             // through the others before it refuses this one.
             bundle.infiniteSpinnerBoosterDurationInMinutes = -1;
             u.AddBundleToPlayer(bundle);
         }},
        {"Invalid bonus duration '-60' seconds",
         [](ProgressUtilities& u) { u.IncreaseInfiniteBombBoosterBonus(std::chrono::minutes(-1)); }},
    };
    // A new player for each case keeps one failed refusal from disturbing the next. The -1 minute
    // of the last case is reported as -60 because the duration reaches the bonus in seconds.
    for (const RefusedAmountCase& refused : cases) {
        PlayerServices player;
        // Taken as JSON so that the whole record can be compared, including fields that the
        // refused call has no business with.
        const nlohmann::json before = WriteRecordJson(player.progress.progressData());
        ProgressEventLog log;
        try {
            refused.change(player.utilities);
            // Unlike FAIL, this does not return, so the remaining cases still run.
            ADD_FAILURE() << refused.message << ": nothing was refused";
        } catch (const std::invalid_argument& error) {
            // Catching invalid_argument alone also pins the type: another exception would escape
            // and fail the test.
            EXPECT_STREQ(error.what(), refused.message);
        }
        // A refused amount must not announce anything either, so the check comes before any event.
        EXPECT_TRUE(log.lines.empty()) << refused.message;
        EXPECT_EQ(WriteRecordJson(player.progress.progressData()), before) << refused.message;
    }
}

// A grant never fails on its sum: it stops at the most a count holds, and a count already past
// it (a record read unchecked) stays where it is.
TEST(ProgressUtilitiesTest, GrantsStopAtTheMostACountHolds) {
    // Cases that start at IntMax stand for counts already past Max. They must come out unchanged,
    // neither cut down to Max nor wrapped round by the addition.
    constexpr int Max = ProgressData::MaxCounterValue;
    constexpr int IntMax = std::numeric_limits<int>::max();
    const struct {
        const char* name;
        int ProgressData::*count;
        int before;
        void (*grant)(ProgressUtilities&);
        int after;
    } cases[] = {
        {"gold just below", &ProgressData::Gold, Max - 10,
         [](ProgressUtilities& u) { u.AddGoldToPlayer(28); }, Max},
        {"gold granted the int's limit", &ProgressData::Gold, 2000,
         [](ProgressUtilities& u) { u.AddGoldToPlayer(IntMax); }, Max},
        {"stardust at the int's limit", &ProgressData::StarDust, IntMax,
         [](ProgressUtilities& u) { u.AddStardustToPlayer(1); }, IntMax},
        {"spinners", &ProgressData::SpinnerBooster, Max,
         [](ProgressUtilities& u) { u.GiveBoosterToPlayer(ItemType::Spinner, IntMax); }, Max},
        {"magic brushes", &ProgressData::MagicBrushPowerUp, Max - 1,
         [](ProgressUtilities& u) { u.GivePowerUpToPlayer(PowerUpType::MagicBrush, 5); }, Max},
        {"every consumable", &ProgressData::Gold, Max - 1,
         [](ProgressUtilities& u) { u.AddConsumablesToPlayer(IntMax - 1); }, Max},
        {"the win streak", &ProgressData::ConsecutiveWinsCount, IntMax,
         [](ProgressUtilities& u) { u.IncreaseConsecutiveWinsCount(); }, IntMax},
        {"the loss streak", &ProgressData::ConsecutiveFailCount, Max,
         [](ProgressUtilities& u) { u.IncreaseConsecutiveFailCount(); }, Max},
        {"the mega spinner's wins", &ProgressData::MegaSpinnerWinsCount, IntMax,
         [](ProgressUtilities& u) { u.IncreaseMegaSpinnerWinsCount(); }, IntMax},
    };
    // The mega spinner's case begins at a count other than ten, so its early stop does not apply
    // and the limit in Granted is what holds it. The consumables case reads only the gold, but the
    // call would throw if any other purse refused its sum.
    for (const auto& c : cases) {
        ProgressData record(PlayerServicesStart);
        // Written into the record before the player is built, so the count can start above what a
        // grant could reach.
        record.*c.count = c.before;
        PlayerServices player(record);
        EXPECT_NO_THROW(c.grant(player.utilities)) << c.name;
        EXPECT_EQ(player.progress.progressData().*c.count, c.after) << c.name;
    }
}

TEST(ProgressUtilitiesTest, GrantsAddToTheirKindAndIgnoreOtherKinds) {
    PlayerServices player;
    auto& utilities = player.utilities;
    utilities.AddGoldToPlayer(500);
    utilities.GiveBoosterToPlayer(ItemType::Rocket, 2);
    // RocketHorizontal is no booster. If it were taken for Rocket, the rocket count below would be
    // 7 instead of 3 + 2 = 5.
    utilities.GiveBoosterToPlayer(ItemType::RocketHorizontal, 2);
    utilities.GivePowerUpToPlayer(PowerUpType::WreckingBall, 4);

    EXPECT_EQ(player.progress.Gold(), 2500);
    EXPECT_EQ(player.progress.RocketBoosterCount(), 5);
    EXPECT_EQ(player.progress.WreckingBallPowerUp(), 7);

    // One call must raise every purse by one on top of the earlier grants, so the gold goes from
    // 2500 to 2501 and the rockets from 5 to 6.
    utilities.AddConsumablesToPlayer(1);
    EXPECT_EQ(player.progress.StarDust(), 1);
    EXPECT_EQ(player.progress.Gold(), 2501);
    EXPECT_EQ(player.progress.BombBoosterCount(), 6);
    EXPECT_EQ(player.progress.RocketBoosterCount(), 6);
    EXPECT_EQ(player.progress.SpinnerBoosterCount(), 2);
    EXPECT_EQ(player.progress.HammerPowerUp(), 6);
    EXPECT_EQ(player.progress.WreckingBallPowerUp(), 8);
    EXPECT_EQ(player.progress.MagicBrushPowerUp(), 2);
    EXPECT_EQ(PlayerServices::Saved().MagicBrushPowerUp, 2);  // uploaded, so saved first
}

TEST(ProgressUtilitiesTest, UsingABoosterOrPowerUpTakesOneUnlessUnlimitedOrNoneLeft) {
    PlayerServices player;
    auto& utilities = player.utilities;
    // Ten minutes of unlimited bombs, in force at the start.
    player.progress.SetInfiniteBombBoosterBonus(
        BonusData(PlayerServicesStart, AddSeconds(PlayerServicesStart, 600)));

    utilities.RemoveBoosterFromPlayer(ItemType::Bomb);
    EXPECT_EQ(player.progress.BombBoosterCount(), 5);  // unlimited bombs
    utilities.RemoveBoosterFromPlayer(ItemType::Spinner);
    // The player starts with one spinner, so the second call finds none and must leave 0, not -1.
    utilities.RemoveBoosterFromPlayer(ItemType::Spinner);
    EXPECT_EQ(player.progress.SpinnerBoosterCount(), 0);
    utilities.RemovePowerUpFromPlayer(PowerUpType::MagicBrush);
    utilities.RemovePowerUpFromPlayer(PowerUpType::MagicBrush);
    EXPECT_EQ(player.progress.MagicBrushPowerUp(), 0);

    // One second after the bonus ends, the same call takes a bomb again: 5 becomes 4.
    player.deviceNow = AddSeconds(PlayerServicesStart, 601);
    utilities.RemoveBoosterFromPlayer(ItemType::Bomb);
    EXPECT_EQ(player.progress.BombBoosterCount(), 4);
}

TEST(ProgressUtilitiesTest, StreaksStopAtTheirCaps) {
    PlayerServices player;
    auto& utilities = player.utilities;
    // Twelve wins go beyond both caps, three and ten, while the plain win streak has no such cap
    // and counts all twelve.
    for (int win = 0; win < 12; ++win) {
        utilities.IncreaseConsecutiveWinsCount();
        utilities.IncreaseConsecutiveDovrasWinsCount();
        utilities.IncreaseMegaSpinnerWinsCount();
    }
    EXPECT_EQ(player.progress.ConsecutiveWinsCount(), 12);
    EXPECT_EQ(player.progress.ConsecutiveDovrasWinsCount(), 3);
    EXPECT_EQ(player.progress.MegaSpinnerWinsCount(), 10);
    EXPECT_TRUE(utilities.IsMegaSpinnerActive());

    utilities.IncreaseConsecutiveFailCount();
    utilities.IncreaseConsecutiveFailCount();
    EXPECT_EQ(player.progress.ConsecutiveFailCount(), 2);
    utilities.ResetConsecutiveFailCount();
    EXPECT_EQ(player.progress.ConsecutiveFailCount(), 0);
}

TEST(ProgressUtilitiesTest, ThePlayerLevelStopsAtTheLastLevelOfTheLibrary) {
    // The library gets 10 levels, so 9 is the last index. The first increase moves 8 to 9 and the
    // second must change nothing.
    PlayerServices player(AtPlayerLevel(8), 10);
    player.utilities.IncreasePlayerLevel();
    EXPECT_EQ(player.progress.PlayerLevel(), 9);
    player.utilities.IncreasePlayerLevel();
    EXPECT_EQ(player.progress.PlayerLevel(), 9);

    player.utilities.DecreasePlayerLevel();
    EXPECT_EQ(player.progress.PlayerLevel(), 8);
    // The saved level shows that stepping down also writes the record out.
    EXPECT_EQ(PlayerServices::Saved().PlayerLevel, 8);
}

TEST(ProgressUtilitiesTest, EachSettingTogglesItsOwnFlag) {
    PlayerServices player;
    player.utilities.TogglePreferenceProperty(PreferenceType::Music);
    player.utilities.TogglePreferenceProperty(PreferenceType::Hints);
    // Hints are toggled twice and must be back where they began; Music is toggled once and must
    // stay off.
    player.utilities.TogglePreferenceProperty(PreferenceType::Hints);
    // No setting has this value, so the call must pass without touching a flag.
    player.utilities.TogglePreferenceProperty(static_cast<PreferenceType>(9));

    const PreferenceData& preferences = player.progress.progressData().Preferences;
    // Comparing all five flags at once shows that toggling Music did not reach a neighbour through
    // a wrong table row.
    EXPECT_EQ(WriteRecordJson(preferences), (nlohmann::json{{"MusicOff", true},
                                                            {"SoundsOff", false},
                                                            {"VibrationsOff", false},
                                                            {"HintsOff", false},
                                                            {"NotificationsOff", false}}));
}

TEST(ProgressUtilitiesTest, TouchingTheLastPlayNeverMovesItBack) {
    PlayerServices player;
    player.deviceNow = AddSeconds(PlayerServicesStart, 100);
    player.utilities.TouchLastPlay();
    EXPECT_EQ(player.progress.LastPlay(), AddSeconds(PlayerServicesStart, 100));

    // Now 60 seconds behind the stored time, which must win.
    player.deviceNow = AddSeconds(PlayerServicesStart, 40);  // the clock set back
    player.utilities.TouchLastPlay();
    EXPECT_EQ(player.progress.LastPlay(), AddSeconds(PlayerServicesStart, 100));
}

TEST(ProgressUtilitiesTest, TouchingTheLifeCountdownRestartsItOnTheFrameClock) {
    PlayerServices player;
    player.Advance(90);
    // Sets the two clocks apart: the device reads 95 seconds while the frame clock is still at 90.
    // The expected 90 shows which of them the countdown uses.
    player.deviceNow = AddSeconds(player.deviceNow, 5);  // not yet a frame
    player.utilities.TouchLifeCountdownStartTimestamp();
    EXPECT_EQ(player.progress.LifeCountdownStartTimestamp(), AddSeconds(PlayerServicesStart, 90));
}

TEST(ProgressUtilitiesTest, ABundleAddsEachCountToItsPurseAndEachDurationToItsBonus) {
    PlayerServices player;
    // A copy, not a reference, so it still holds the old counts after the bundle is added.
    const ProgressData before = player.progress.progressData();
    IAPProductBundle bundle;
    // Each amount differs from the others, as does each duration, so two purses or bonuses swapped
    // in the order of the tables would give a wrong number.
    bundle.goldAmount = 1000;
    bundle.bombBoosterAmount = 1;
    bundle.rocketBoosterAmount = 2;
    bundle.spinnerBoosterAmount = 3;
    bundle.hammerPowerUpAmount = 4;
    bundle.wreckingBallPowerUpAmount = 5;
    bundle.magicBrushPowerUpAmount = 6;
    bundle.infiniteBombBoosterDurationInMinutes = 10;
    bundle.infiniteRocketBoosterDurationInMinutes = 20;
    bundle.infiniteSpinnerBoosterDurationInMinutes = 30;
    bundle.infiniteLifeDurationInMinutes = 40;
    player.utilities.AddBundleToPlayer(bundle);

    const Progress& p = player.progress;
    EXPECT_EQ(p.Gold(), before.Gold + 1000);
    EXPECT_EQ(p.BombBoosterCount(), before.BombBooster + 1);
    EXPECT_EQ(p.RocketBoosterCount(), before.RocketBooster + 2);
    EXPECT_EQ(p.SpinnerBoosterCount(), before.SpinnerBooster + 3);
    EXPECT_EQ(p.HammerPowerUp(), before.HammerPowerUp + 4);
    EXPECT_EQ(p.WreckingBallPowerUp(), before.WreckingBallPowerUp + 5);
    EXPECT_EQ(p.MagicBrushPowerUp(), before.MagicBrushPowerUp + 6);
    const std::pair<const std::optional<BonusData>&, int> bonuses[] = {
        {p.InfiniteBombBoosterBonus(), 10}, {p.InfiniteRocketBoosterBonus(), 20},
        {p.InfiniteSpinnerBoosterBonus(), 30}, {p.InfiniteLifeBonus(), 40}};
    for (const auto& [bonus, minutes] : bonuses) {
        // Stops before the optional is read if the bonus is missing; the minutes in the message
        // tell which one it was.
        ASSERT_TRUE(bonus) << minutes;
        // The length is checked from the bonus's own start, so 10 minutes must give an end 600
        // seconds later.
        EXPECT_EQ(bonus->EndTimestamp, AddSeconds(bonus->StartTimestamp, minutes * 60)) << minutes;
    }
}

TEST(ProgressUtilitiesTest, UnlimitedBonusesAreExtendedFromTheirEndWhileActive) {
    PlayerServices player;
    using Extend = void (ProgressUtilities::*)(std::chrono::duration<double>);
    using Read = const std::optional<BonusData>& (Progress::*)() const;
    const std::pair<Extend, Read> bonuses[] = {
        {&ProgressUtilities::IncreaseInfiniteLifeBonus, &Progress::InfiniteLifeBonus},
        {&ProgressUtilities::IncreaseInfiniteBombBoosterBonus, &Progress::InfiniteBombBoosterBonus},
        {&ProgressUtilities::IncreaseInfiniteRocketBoosterBonus,
         &Progress::InfiniteRocketBoosterBonus},
        {&ProgressUtilities::IncreaseInfiniteSpinnerBoosterBonus,
         &Progress::InfiniteSpinnerBoosterBonus},
    };
    for (const auto& [extend, read] : bonuses) {
        // Each bonus begins on the same clock, which the round before left 60 seconds ahead.
        player.deviceNow = PlayerServicesStart;
        (player.utilities.*extend)(std::chrono::minutes(10));
        player.deviceNow = AddSeconds(PlayerServicesStart, 60);
        // Created between the two grants, so it sees only the extension, which must be announced
        // once.
        ProgressEventLog log;
        (player.utilities.*extend)(std::chrono::minutes(60));

        const std::optional<BonusData>& bonus = (player.progress.*read)();
        ASSERT_TRUE(bonus);
        EXPECT_EQ(bonus->StartTimestamp, PlayerServicesStart);
        // The first 10 minutes and the 60 added give 70 minutes from the start. Counting the new
        // hour from the moment of the second grant would end at 61 and lose the 9 minutes left.
        EXPECT_EQ(bonus->EndTimestamp, AddSeconds(PlayerServicesStart, 70 * 60));
        EXPECT_THAT(log.lines, ElementsAre("ProgressDataChanged"));
    }
}

TEST(ProgressUtilitiesTest, ThemeProgressStartsOverAndIsUploaded) {
    PlayerServices player;
    player.progress.SetCurrentThemeIndex(2);
    player.progress.SetCurrentThemeId("theme_3");
    player.progress.SetCurrentThemeName("Theme 3");
    // Fills the list in place, so there is something for the restart to clear.
    player.progress.CurrentThemeCompletedInteractions()->assign({1, 2});

    player.utilities.RestartCurrentTheme();
    EXPECT_TRUE(player.progress.CurrentThemeCompletedInteractions()->empty());
    // Restarting a theme must not change which theme it is; only the full reset below does that.
    EXPECT_EQ(player.progress.CurrentThemeId(), "theme_3");

    player.progress.CurrentThemeCompletedInteractions()->assign({4});
    player.utilities.ResetThemeProgress();
    const ProgressData saved = PlayerServices::Saved();
    ASSERT_TRUE(saved.CurrentThemeData);
    // After the reset, the saved theme must equal a default one in every field written, so the
    // values set by ResetThemeProgress and the defaults of ThemeData have to change together.
    EXPECT_EQ(WriteRecordJson(*saved.CurrentThemeData), WriteRecordJson(ThemeData{}));

    player.utilities.GiveStardustToPlayer();
    // The player had no stardust, so the saved count is the gift alone.
    EXPECT_EQ(PlayerServices::Saved().StarDust, 100);
}

}  // namespace
}  // namespace glimvale
