/*
 * Runs level starts and wins against a full set of player services and compares the record, the
 * stored save and the raised events with expected values. Each test builds a record, hands it to
 * PlayerServices and makes a snapshot, whose constructor applies the charge. A table covers the
 * counts; separate tests cover the life countdown, the order of events and a clock that was set
 * back.
 */
#include "progress/records/ProgressSnapshot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "core/extensions/TimestampExtensions.h"
#include "progress/testing/PlayerServices.h"

namespace glimvale {
namespace {

using Orvek::Extensions::AddSeconds;
using ::testing::ElementsAre;
using testing::PlayerServices;
using testing::PlayerServicesStart;
using testing::ProgressEventLog;

// The member order matters, as the cases fill it by position: {3, 7, true} is 3 lives, 7
// mega-spinner wins and unlimited lives.
struct Start {
    int life = 4;
    int megaSpinnerWins = 7;
    bool unlimitedLives = false;
};

// The streaks 6, 2 and 1 are all nonzero and differ, so a count that was cleared, kept or swapped
// with another shows up in the comparison.
ProgressData Record(const Start& start) {
    ProgressData record(AddSeconds(PlayerServicesStart, -600));
    record.Life = start.life;
    record.ConsecutiveWinsCount = 6;
    record.ConsecutiveDovrasWinsCount = 2;
    record.MegaSpinnerWinsCount = start.megaSpinnerWins;
    record.ConsecutiveFailCount = 1;
    if (start.unlimitedLives)
        record.InfiniteLifeBonus =
            BonusData(PlayerServicesStart, AddSeconds(PlayerServicesStart, 3600));
    return record;
}

// The values the level start and its end leave: lives, both win streaks, the mega-spinner
// count and the loss streak.
struct Standing {
    int life;
    int wins;
    int dovrasWins;
    int megaSpinnerWins;
    int fails;
    bool operator==(const Standing&) const = default;
};
// Lets a failed EXPECT_EQ print the counts in words instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Standing& s) {
    return out << s.life << " lives, " << s.wins << "/" << s.dovrasWins << "/"
               << s.megaSpinnerWins << " wins, " << s.fails << " fails";
}
Standing StandingOf(const ProgressData& record) {
    return {record.Life, record.ConsecutiveWinsCount, record.ConsecutiveDovrasWinsCount,
            record.MegaSpinnerWinsCount, record.ConsecutiveFailCount};
}

struct SnapshotCase {
    const char* name;
    Start start;
    Standing duringTheLevel;
    Standing afterAWin;
    bool megaSpinnerWasActive;
};

TEST(ProgressSnapshotTest, TheStartChargesALossAndAWinGivesItBack) {
    // In the mega spinner row the count 10 is active, so the start sets it to 0 and the win brings
    // 10 back; in the other rows 7 is not active and stays. With unlimited lives the start takes
    // none, but the win still adds one, so 3 becomes 4, while 5 stays at the limit.
    const SnapshotCase cases[] = {
        {"4 lives", {4, 7}, {3, 0, 0, 7, 2}, {4, 6, 2, 7, 0}, false},
        {"full lives", {5, 7}, {4, 0, 0, 7, 2}, {5, 6, 2, 7, 0}, false},
        {"mega spinner active", {4, 10}, {3, 0, 0, 0, 2}, {4, 6, 2, 10, 0}, true},
        {"no lives", {0, 7}, {0, 0, 0, 7, 2}, {1, 6, 2, 7, 0}, false},
        {"unlimited lives", {3, 7, true}, {3, 0, 0, 7, 2}, {4, 6, 2, 7, 0}, false},
        {"unlimited lives, full", {5, 7, true}, {5, 0, 0, 7, 2}, {5, 6, 2, 7, 0}, false},
    };
    for (const SnapshotCase& level : cases) {
        PlayerServices player(Record(level.start));

        ProgressSnapshot snapshot(player.lifeManager, player.progress, player.utilities);

        EXPECT_EQ(StandingOf(player.progress.progressData()), level.duringTheLevel) << level.name;
        EXPECT_EQ(snapshot.IsMegaSpinnerActive(), level.megaSpinnerWasActive) << level.name;
        EXPECT_EQ(snapshot.Life(), level.start.life) << level.name;
        // The charge is saved at once, so closing the program now keeps the loss.
        EXPECT_EQ(StandingOf(PlayerServices::Saved()), level.duringTheLevel) << level.name;

        snapshot.RevertProgressWithLevelWin();

        EXPECT_EQ(StandingOf(player.progress.progressData()), level.afterAWin) << level.name;
        // The answer comes from the snapshot's own copy, so the refund must not change it.
        EXPECT_EQ(snapshot.IsMegaSpinnerActive(), level.megaSpinnerWasActive) << level.name;
    }
}

TEST(ProgressSnapshotTest, StartingFromFullLivesRestartsTheLifeCountdown) {
    PlayerServices player(Record({5, 0}));
    // Moves the clock off the services' start, so a restarted countdown (120 s) differs from one
    // left at its old value.
    player.Advance(120);

    const ProgressSnapshot snapshot(player.lifeManager, player.progress, player.utilities);

    EXPECT_EQ(player.progress.LifeCountdownStartTimestamp(), AddSeconds(PlayerServicesStart, 120));
}

TEST(ProgressSnapshotTest, TheStartIsToldAsALifeTakenByTheLevelAndTheWinAsALifeGivenBack) {
    PlayerServices player(Record({4, 0}));
    // Optional, so the snapshot can be made inside the first log's scope and still be there for
    // the win, which gets a log of its own.
    std::optional<ProgressSnapshot> snapshot;
    {
        ProgressEventLog log;
        snapshot.emplace(player.lifeManager, player.progress, player.utilities);
        // The first two lines come from the life; the last three match the two streak resets and
        // the raised loss streak. A mega-spinner count of 0 is not active, so it adds no line.
        EXPECT_THAT(log.lines,
                    ElementsAre("ProgressDataChanged",
                                "LifeChanged(-1, 3, empty False, full False, by level True)",
                                "ProgressDataChanged", "ProgressDataChanged",
                                "ProgressDataChanged"));
    }
    ProgressEventLog log;
    snapshot->RevertProgressWithLevelWin();
    EXPECT_EQ(log.lines.at(1), "LifeChanged(1, 4, empty False, full False, by level True)");
}

TEST(ProgressSnapshotTest, ALevelStartWithTheClockSetBackStillCharges) {
    // The stored countdown start lies an hour ahead of the device clock.
    ProgressData record = Record({5, 0});
    record.LifeCountdownStartTimestamp = AddSeconds(PlayerServicesStart, 3600);
    PlayerServices player(record);

    ProgressSnapshot snapshot(player.lifeManager, player.progress, player.utilities);

    EXPECT_EQ(player.progress.Life(), 4);
    // A start from full lives normally moves the countdown to the present, but here the later
    // stored time stays.
    EXPECT_EQ(player.progress.LifeCountdownStartTimestamp(), AddSeconds(PlayerServicesStart, 3600));
    // And the clock set back gains nothing as it runs on.
    player.Advance(1800);
    // After 1800 s the clock is still 1800 s short of the stored start, so neither the tick nor
    // the direct check may give a life.
    player.Tick();
    player.lifeManager.CheckLifeRecoveryCountdownElapsed();
    EXPECT_EQ(player.progress.Life(), 4);
}

}  // namespace
}  // namespace glimvale
