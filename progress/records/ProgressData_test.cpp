/*
 * Checks the player's progress record and the records nested in it: starting values, dirty
 * tracking, setting fields by name, inclusive time windows and extending a bonus. Each test builds
 * its own records and shares only the constant creation time, so the tests can run in any order.
 * The dirty checks rest on one rule: a setter marks the record it is called on, and the progress
 * record reports dirty while it or a nested record is marked. The time checks run tables of cases
 * that include the exact edges of a window.
 */
#include "progress/records/ProgressData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/extensions/TimestampExtensions.h"
#include "progress/records/RecordJson.h"

namespace glimvale {
namespace {

using Orvek::Extensions::AddSeconds;

// The non-zero second part makes the equality checks notice a time that lost its fraction of a
// second.
const Timestamp CreatedAt(1'700'000'000, 250);

TEST(ProgressDataTest, ANewRecordHoldsTheStartingInventory) {
    const ProgressData record(CreatedAt);

    EXPECT_EQ(record.UserID, std::nullopt);
    EXPECT_EQ(record.Username, std::nullopt);
    EXPECT_EQ(record.PlayerLevel, 0);
    EXPECT_EQ(record.Gold, 2000);
    EXPECT_EQ(record.Life, 5);
    EXPECT_EQ(record.GiftLife, 0);
    EXPECT_EQ(record.BombBooster, 5);
    EXPECT_EQ(record.RocketBooster, 3);
    EXPECT_EQ(record.SpinnerBooster, 1);
    EXPECT_EQ(record.HammerPowerUp, 5);
    EXPECT_EQ(record.WreckingBallPowerUp, 3);
    EXPECT_EQ(record.MagicBrushPowerUp, 1);
    EXPECT_EQ(record.ConsecutiveWinsCount, 0);
    EXPECT_EQ(record.ConsecutiveDovrasWinsCount, 0);
    EXPECT_EQ(record.MegaSpinnerWinsCount, 0);
    EXPECT_EQ(record.ConsecutiveFailCount, 0);
    EXPECT_EQ(record.StarDust, 0);
    EXPECT_EQ(record.CurrentDifficultyModifier, 0.5f);
    EXPECT_EQ(record.DeviceName, "default");
    EXPECT_EQ(record.DeviceID, std::nullopt);
    // A new record has the default last play time, not its creation time, so the merge rule lets a
    // cloud record with a later last play win over it.
    EXPECT_EQ(record.LastPlayTimestamp, Timestamp());
    EXPECT_EQ(record.LifeCountdownStartTimestamp, CreatedAt);
    EXPECT_FALSE(record.InfiniteLifeBonus || record.InfiniteBombBoosterBonus ||
                 record.InfiniteRocketBoosterBonus || record.InfiniteSpinnerBoosterBonus);
    EXPECT_FALSE(record.PrizeBarData || record.VerarudIvadodiEventData ||
                 record.DovrasTreasureEventData);
    // ASSERT stops the test here when the theme is absent, because the lines below dereference the
    // optional.
    ASSERT_TRUE(record.CurrentThemeData);
    EXPECT_EQ(record.CurrentThemeData->ThemeId, "theme_1");
    EXPECT_EQ(record.CurrentThemeData->ThemeName, "Theme 1");
    EXPECT_EQ(record.CurrentThemeData->ThemeIndex, 0);
    EXPECT_TRUE(record.CurrentThemeData->CompletedInteractions.empty());
    // Every setting and every tutorial flag starts false: the whole record equals a record
    // whose flags were all written false by name.
    EXPECT_EQ(WriteRecordJson(record.Preferences),
              (nlohmann::json{{"MusicOff", false},
                              {"SoundsOff", false},
                              {"VibrationsOff", false},
                              {"HintsOff", false},
                              {"NotificationsOff", false}}));
    const nlohmann::json tutorialFlags = WriteRecordJson(record.TutorialCompletionData);
    for (const auto& [name, value] : tutorialFlags.items())
        EXPECT_EQ(value, false) << name;
    // The loop above would also pass on an empty object, so the count proves that the flags were
    // really written. Adding a tutorial flag means raising this number.
    EXPECT_EQ(tutorialFlags.size(), 9u);
    EXPECT_FALSE(record.IsDirty());
}

TEST(ProgressDataTest, ANestedChangeKeepsTheRecordDirtyAfterItsOwnFlagIsCleared) {
    ProgressData record(CreatedAt);
    // These two calls mark two separate flags: the record's own, for Gold, and the one inside
    // Preferences, for HintsOff.
    record.SetPropertyAndMarkDirty(&ProgressData::Gold, 10);
    record.Preferences.SetPropertyAndMarkDirty(&PreferenceData::HintsOff, true);

    // Clearing reaches the record's own flag only. Code that wants a clean record must clear the
    // nested ones too, as the next step does for Preferences.
    record.SetIsDirty(false);
    EXPECT_TRUE(record.IsDirty());

    record.Preferences.SetIsDirty(false);
    EXPECT_FALSE(record.IsDirty());

    // Each nested record counts, an absent one as clean.
    record.TutorialCompletionData.SetIsDirty(true);
    EXPECT_TRUE(record.IsDirty());
    record.TutorialCompletionData.SetIsDirty(false);
    record.InfiniteLifeBonus.emplace(CreatedAt, CreatedAt);
    record.InfiniteLifeBonus->SetIsDirty(true);
    EXPECT_TRUE(record.IsDirty());
    // Dropping the optional drops its flag with it, so the record reads as clean again. Removing a
    // nested record directly leaves no mark on the parent.
    record.InfiniteLifeBonus.reset();
    record.CurrentThemeData.reset();
    EXPECT_FALSE(record.IsDirty());
    // A changed record inside a list does not count: lists are not tracked.
    PrizeBarData bar;
    bar.TasksAndPrizePackages.emplace_back().SetIsDirty(true);
    EXPECT_FALSE(bar.IsDirty());
}

TEST(ProgressDataTest, SettingAFieldByItsNameStoresTheValueAndMarksTheRecord) {
    ProgressData record(CreatedAt);
    const Timestamp later = AddSeconds(CreatedAt, 60);

    // The name is looked up at run time and the value must fit the field's type, so these calls
    // cover an int, a float, a text, a time and a whole nested record.
    record.SetPropertyAndMarkDirty("Gold", 40);
    record.SetPropertyAndMarkDirty("CurrentDifficultyModifier", 0.7f);
    record.SetPropertyAndMarkDirty("Username", std::string("Tarn"));
    record.SetPropertyAndMarkDirty("LastPlayTimestamp", later);
    // The field is an optional, yet the caller passes a plain BonusData; setting it fills the
    // optional.
    record.SetPropertyAndMarkDirty("InfiniteLifeBonus", BonusData(CreatedAt, later));
    record.SetPropertyAndMarkDirty("ModificationTimestamp", later);

    EXPECT_EQ(record.Gold, 40);
    EXPECT_EQ(record.CurrentDifficultyModifier, 0.7f);
    EXPECT_EQ(record.Username, "Tarn");
    EXPECT_EQ(record.LastPlayTimestamp, later);
    ASSERT_TRUE(record.InfiniteLifeBonus);
    EXPECT_EQ(record.InfiniteLifeBonus->EndTimestamp, later);
    EXPECT_EQ(record.ModificationTimestamp, later);
    EXPECT_TRUE(record.IsDirty());

    ThemeData theme;
    // The list is replaced as a whole and keeps the order given, 3 before 1.
    theme.SetPropertyAndMarkDirty("CompletedInteractions", std::vector<int>{3, 1});
    EXPECT_EQ(theme.CompletedInteractions, (std::vector<int>{3, 1}));
    EXPECT_TRUE(theme.IsDirty());
}

TEST(ProgressDataTest, AnUnknownNameOrAMistypedValueFailsAndChangesNothing) {
    ProgressData record(CreatedAt);
    try {
        record.SetPropertyAndMarkDirty("Diamonds", 5);
        // Reached only when the call above does not throw; without it the test would pass silently
        // in that case.
        FAIL() << "an unknown field was set";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "The property 'Diamonds' does not exist on type 'ProgressData'");
    }
    // Derived values are no fields.
    EXPECT_THROW(record.SetPropertyAndMarkDirty("Version", std::string("9")),
                 std::invalid_argument);
    // A float is no whole number, and a number no text.
    EXPECT_THROW(record.SetPropertyAndMarkDirty("Gold", 4.5f), std::invalid_argument);
    EXPECT_THROW(record.SetPropertyAndMarkDirty("Username", 3), std::invalid_argument);
    // Gold still has its starting 2000 and the dirty flag is still down, so a refused call neither
    // stores part of a value nor marks the record.
    EXPECT_EQ(record.Gold, 2000);
    EXPECT_EQ(record.Username, std::nullopt);
    EXPECT_FALSE(record.IsDirty());

    PreferenceData preferences;
    try {
        // Gold is a field of ProgressData, but names are resolved against the type the setter is
        // called on, which the message also reports.
        preferences.SetPropertyAndMarkDirty("Gold", 1);
        FAIL() << "a field of another record was set";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "The property 'Gold' does not exist on type 'PreferenceData'");
    }
}

TEST(EventWindowTest, BothEndsOfAWindowCount) {
    const Timestamp start(1000, 0);
    const Timestamp end(2000, 500);
    // The last two rows miss the window by one nanosecond: 999 s and 999,999,999 ns is just before
    // 1000 s, and 2000 s and 501 ns is just after 2000 s and 500 ns.
    const struct {
        Timestamp now;
        bool inside;
    } cases[] = {
        {start, true},
        {end, true},
        {Timestamp(1500, 0), true},
        {Timestamp(999, 999'999'999), false},
        {Timestamp(2000, 501), false},
    };
    VerarudIvadodiEventData ladder;
    ladder.StartTimestamp = start;
    ladder.EndTimestamp = end;
    DovrasTreasureEventData treasure;
    treasure.StartTimestamp = start;
    treasure.EndTimestamp = end;
    PrizeBarData bar;
    bar.StartTimestamp = start;
    bar.EndTimestamp = end;
    for (const auto& [now, inside] : cases) {
        // The message shows whole seconds only, so the rows at 2000 s and 500 ns and at 2000 s and
        // 501 ns both print 2000; the expected value tells them apart.
        EXPECT_EQ(BonusData(start, end).BonusIsActive(now), inside) << now.Seconds();
        EXPECT_EQ(ladder.IsEventActive(now), inside) << now.Seconds();
        EXPECT_EQ(treasure.IsEventActive(now), inside) << now.Seconds();
        EXPECT_EQ(bar.IsEventActive(now), inside) << now.Seconds();
    }
}

TEST(PrizeBarDataTest, OnlyTheLastStepFilledCompletesTheBar) {
    PrizeBarData bar;
    // Gives three steps, indices 0 to 2, so the last one needs 20.
    for (int amount : {5, 10, 20})
        bar.TasksAndPrizePackages.emplace_back().TaskAmount = amount;
    // Progress counts within the current step, not across the bar: 20 at step 2 completes it
    // without the 5 and 10 before. At step 1 even 999 does not, though that step needs only 10.
    const struct {
        int step;
        int progress;
        bool completed;
    } cases[] = {{2, 20, true}, {2, 25, true}, {2, 19, false}, {1, 20, false}, {1, 999, false}};
    for (const auto& [step, progress, completed] : cases) {
        bar.CurrentStep = step;
        bar.CurrentStepProgress = progress;
        EXPECT_EQ(bar.IsEventCompleted(), completed) << step << " " << progress;
    }
    EXPECT_FALSE(PrizeBarData().IsEventCompleted());  // no steps at all
}

TEST(EventDataTest, TheLadderAndTheTreasureKeepTheirStateThroughTheirOperations) {
    VerarudIvadodiEventData ladder;
    ladder.SetRewardIndex(3);
    EXPECT_TRUE(ladder.IsDirty());
    // With the index at 3, a total of 4 is not yet reached while a total of 3 is, so an index
    // equal to the total already counts as completed.
    EXPECT_FALSE(ladder.IsEventRewardsCompleted(4));
    EXPECT_TRUE(ladder.IsEventRewardsCompleted(3));

    DovrasTreasureEventData treasure;
    treasure.SetBundleBuyStatus(true);
    EXPECT_TRUE(treasure.HasAnyBundleBeenBought);
    EXPECT_TRUE(treasure.IsDirty());
}

TEST(BonusDataTest, ExtendingKeepsAnActiveBonusAndStartsAnyOtherAnew) {
    const Timestamp now(1'700'000'000, 0);
    // Offsets are signed and relative to now: minutes(-5) is 300 seconds earlier.
    const auto minutes = [&](double count) { return AddSeconds(now, 60 * count); };
    // An active bonus keeps its start and gains time at its end: 10 minutes left plus 60 granted
    // ends at 70. One ending right now still counts as active, so its start stays at -5. A bonus
    // not yet begun is replaced, and its planned 5 to 10 minute window is lost. Granting nothing
    // to an absent bonus gives a window that starts and ends now.
    const struct {
        const char* name;
        std::optional<BonusData> current;
        double minutesGranted;
        Timestamp start;
        Timestamp end;
    } cases[] = {
        {"active, ends in 10 min", BonusData(minutes(-5), minutes(10)), 60, minutes(-5), minutes(70)},
        {"ends right now", BonusData(minutes(-5), now), 60, minutes(-5), minutes(60)},
        {"expired", BonusData(minutes(-90), minutes(-30)), 60, now, minutes(60)},
        {"not begun", BonusData(minutes(5), minutes(10)), 60, now, minutes(60)},
        {"absent", std::nullopt, 60, now, minutes(60)},
        {"active, nothing granted", BonusData(minutes(-5), minutes(10)), 0, minutes(-5), minutes(10)},
        {"absent, nothing granted", std::nullopt, 0, now, now},
    };
    for (const auto& bonus : cases) {
        const BonusData extended = BonusData::Extended(
            bonus.current, now, std::chrono::duration<double>(60 * bonus.minutesGranted));
        EXPECT_EQ(extended.StartTimestamp, bonus.start) << bonus.name;
        EXPECT_EQ(extended.EndTimestamp, bonus.end) << bonus.name;
    }
    // A negative grant is refused, so extending cannot be used to shorten a bonus.
    EXPECT_THROW(BonusData::Extended(std::nullopt, now, std::chrono::duration<double>(-1)),
                 std::invalid_argument);
}

}  // namespace
}  // namespace glimvale
