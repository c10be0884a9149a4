/*
 * The tests drive a LifeManager over a real Progress and TimeManager, with the device clock
 * replaced by a variable that each test sets. Start builds a new record and manager, so one test
 * can run through many cases. It does not call Initialize, so in most tests no handler is
 * subscribed and the check is called by hand. A changed device clock reaches the countdown only
 * after a Tick. Events are compared as ordered text lines, so a log is created after the setup
 * whose events should not count.
 */
#include "progress/records/LifeManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "core/extensions/TimestampExtensions.h"
#include "progress/records/Progress.h"
#include "progress/records/TimeManager.h"
#include "progress/testing/PlayerServices.h"

namespace glimvale {
namespace {

using Orvek::Extensions::AddSeconds;
using Orvek::Extensions::Timestamp;
using ::testing::ElementsAre;
using testing::ProgressEventLog;

// A fixed moment lets the tests compare timestamps exactly.
const Timestamp Now(1'700'000'000, 0);

// Lives, countdown and bonus as given, with the device clock at Now.
class LifeManagerTest : public ::testing::Test {
protected:
    // A negative countdownStartedSecondsAgo puts the start ahead of the clock, as after a clock
    // was set back. The device clock is not reset here, so a test that moved it keeps the moved
    // time.
    void Start(int life, double countdownStartedSecondsAgo,
               std::optional<BonusData> infiniteLife = std::nullopt) {
        ProgressData record(AddSeconds(Now, -countdownStartedSecondsAgo));
        record.Life = life;
        record.InfiniteLifeBonus = std::move(infiniteLife);
        _progress.emplace(std::move(record));
        // The old manager is replaced after the record it referred to. That works because its
        // destructor only touches the event hub, not the record.
        _lifeManager.emplace(_timeManager, *_progress);
    }
    // The window opened an hour before Now, so the given end alone decides whether the bonus is
    // active; a negative value means it has already ended.
    static BonusData BonusEndingIn(double seconds) {
        return BonusData(AddSeconds(Now, -3600), AddSeconds(Now, seconds));
    }
    const LifeManager& lifeManager() const { return *_lifeManager; }
    LifeManager& lifeManager() { return *_lifeManager; }
    Progress& progress() { return *_progress; }
    // Negative minutes give a later time: MinutesAgo(-45) lies 45 minutes after Now.
    static Timestamp MinutesAgo(double minutes) { return AddSeconds(Now, -60 * minutes); }

    // The order of these members matters: the clock function reads _deviceNow, and the manager,
    // declared last, is destroyed before the record and the clock it refers to.
    Timestamp _deviceNow = Now;
    TimeManager _timeManager{[this] { return _deviceNow; }};
    std::optional<Progress> _progress;
    std::optional<LifeManager> _lifeManager;
};

TEST_F(LifeManagerTest, LivesAreFullAboveFour) {
    Start(4, 0);
    EXPECT_FALSE(lifeManager().IsLifeFull());
    Start(5, 0);
    EXPECT_TRUE(lifeManager().IsLifeFull());
}

TEST_F(LifeManagerTest, UnlimitedLivesAreActiveWithinTheirWindow) {
    Start(2, 0);
    EXPECT_FALSE(lifeManager().InfiniteLifeIsActive());

    // The end belongs to the window: a bonus that ends exactly now is still active.
    Start(2, 0, BonusEndingIn(0));
    EXPECT_TRUE(lifeManager().InfiniteLifeIsActive());

    Start(2, 0, BonusEndingIn(-1));
    EXPECT_FALSE(lifeManager().InfiniteLifeIsActive());

    // A window that has not opened yet does not count either.
    Start(2, 0, BonusData(AddSeconds(Now, 10), AddSeconds(Now, 20)));
    EXPECT_FALSE(lifeManager().InfiniteLifeIsActive());
}

TEST_F(LifeManagerTest, TheBonusIsCheckedAgainstTheDeviceClockAtTheCall) {
    Start(2, 0, BonusEndingIn(5));
    // There is no Tick, so on the frame clock the bonus would still have 5 seconds left. The false
    // result shows that the device clock is read.
    _deviceNow = AddSeconds(Now, 6);
    EXPECT_FALSE(lifeManager().InfiniteLifeIsActive());
}

TEST_F(LifeManagerTest, RemainingTimeCountsWholeSecondsSinceTheCountdownStart) {
    // Half a second is cut to 0, so the full 1800 remain; 1799.9 is cut to 1799, which leaves 1.
    Start(3, 0.5);
    EXPECT_EQ(lifeManager().GetRemainingLifeReplenishTimeInSeconds(), 1800);
    Start(3, 1799.9);
    EXPECT_EQ(lifeManager().GetRemainingLifeReplenishTimeInSeconds(), 1);
    // The negative value is passed on here; only the text stops at zero.
    Start(3, 2400);
    EXPECT_EQ(lifeManager().GetRemainingLifeReplenishTimeInSeconds(), -600);
}

// One row of the text table. The end of the unlimited lives is in seconds from Now, and without a
// value the record has no bonus.
struct CountdownCase {
    const char* name;
    double countdownStartedSecondsAgo;
    std::optional<double> unlimitedLivesEndIn;
    const char* text;
};

TEST_F(LifeManagerTest, CountdownText) {
    // With the start 600 seconds ahead, 1800 + 600 = 2400 seconds remain, shown as 40:00; 7200
    // ahead gives 9000 seconds and so the form with hours. The bonus rows that start 1000 seconds
    // ago would read 13:20 if the countdown were shown instead of the bonus.
    const CountdownCase cases[] = {
        {"next life in 29:59", 1, std::nullopt, "29:59"},
        {"countdown just started", 0, std::nullopt, "30:00"},
        {"last second", 1799, std::nullopt, "00:01"},
        {"overdue life", 2400, std::nullopt, "00:00"},
        {"clock set back behind the start", -600, std::nullopt, "40:00"},
        {"clock set back by hours", -7200, std::nullopt, "02:30:00"},
        {"unlimited lives for 2h 3min 4s", 0, 2 * 3600 + 3 * 60 + 4, "02:03:04"},
        {"unlimited lives for 59s", 0, 59, "00:59"},
        {"unlimited lives for exactly one hour", 1000, 3600, "01:00:00"},
        {"unlimited lives ending now", 1000, 0, "00:00"},
    };
    for (const CountdownCase& countdown : cases) {
        std::optional<BonusData> bonus;
        // This tests for presence, not for a value other than 0, because a bonus ending in 0
        // seconds is a case of its own.
        if (countdown.unlimitedLivesEndIn)
            bonus = BonusEndingIn(*countdown.unlimitedLivesEndIn);
        Start(2, countdown.countdownStartedSecondsAgo, bonus);

        EXPECT_EQ(lifeManager().GetLifeCountdownText(), countdown.text) << countdown.name;
    }
}

TEST_F(LifeManagerTest, CountdownFollowsTheFrameClock) {
    Start(2, 0);
    // Until the Tick the text still uses the old frame time. After it, 1800 - 65 = 1735 seconds
    // remain, which is 28:55.
    _deviceNow = AddSeconds(Now, 65);
    EXPECT_EQ(lifeManager().GetLifeCountdownText(), "30:00");

    _timeManager.Tick();
    EXPECT_EQ(lifeManager().GetLifeCountdownText(), "28:55");
}

// One row of the regeneration table. The events are the complete expected log in order, so an
// empty list demands that nothing is raised.
struct RegenerationCase {
    const char* name;
    int life;
    double countdownStartedMinutesAgo;
    int lifeAfter;
    std::vector<std::string> events;
    double countdownStartMinutesAgoAfter;
};

TEST_F(LifeManagerTest, LivesComeBackOnePerHalfHourAndTheCountdownKeepsTheRest) {
    // When lives are added, the first ProgressDataChanged comes from the life count and the second
    // from the countdown start, with LifeChanged between them. For 95 minutes, 5700 seconds give 3
    // lives and a rest of 300 seconds; for 200 minutes, 6 steps pass and 20 minutes remain. 29.99
    // minutes are 1799 whole seconds, one short of a life.
    const RegenerationCase cases[] = {
        {"3 lives, 65 min", 3, 65, 5,
         {"ProgressDataChanged", "LifeChanged(2, 5, empty False, full True, by level False)",
          "ProgressDataChanged"}, 5},
        // The event reports the lives earned, not the lives added.
        {"4 lives, 95 min", 4, 95, 5,
         {"ProgressDataChanged", "LifeChanged(3, 5, empty False, full True, by level False)",
          "ProgressDataChanged"}, 5},
        {"exactly 30 min", 2, 30, 3,
         {"ProgressDataChanged", "LifeChanged(1, 3, empty False, full False, by level False)",
          "ProgressDataChanged"}, 0},
        {"0 lives, 31 min", 0, 31, 1,
         {"ProgressDataChanged", "LifeChanged(1, 1, empty False, full False, by level False)",
          "ProgressDataChanged"}, 1},
        {"just short of 30 min", 2, 29.99, 2, {}, 29.99},
        // Full lives for hours: no life event, the countdown moves on in whole steps.
        {"full for 3 h 20 min", 5, 200, 5, {"ProgressDataChanged"}, 20},
        // A clock set back behind the start earns nothing.
        {"clock set back", 2, -10, 2, {}, -10},
    };
    for (const RegenerationCase& regeneration : cases) {
        Start(regeneration.life, 60 * regeneration.countdownStartedMinutesAgo);
        // A new log for each case keeps the events of earlier rows out of the comparison.
        ProgressEventLog log;

        lifeManager().CheckLifeRecoveryCountdownElapsed();

        EXPECT_EQ(progress().Life(), regeneration.lifeAfter) << regeneration.name;
        EXPECT_EQ(log.lines, regeneration.events) << regeneration.name;
        EXPECT_EQ(progress().LifeCountdownStartTimestamp(),
                  MinutesAgo(regeneration.countdownStartMinutesAgoAfter))
            << regeneration.name;
    }
}

TEST_F(LifeManagerTest, RegenerationRunsAtStartAndOnTheFrameClock) {
    // 31 minutes earn one life and leave a rest of one minute, so the next life is due 29 minutes
    // after Now.
    Start(1, 60 * 31);
    lifeManager().Initialize();
    EXPECT_EQ(progress().Life(), 2);

    _deviceNow = AddSeconds(Now, 60 * 29);
    _timeManager.Tick();  // the handlers still see the previous frame's time
    EXPECT_EQ(progress().Life(), 2);
    // The small step only provides another frame, in which the handlers see the time set for the
    // previous one.
    _deviceNow = AddSeconds(_deviceNow, 0.02);
    _timeManager.Tick();
    EXPECT_EQ(progress().Life(), 3);

    // After the record was replaced by the cloud copy.
    progress().SetLife(1);
    // The same lag of one frame keeps the count at 1 after this Tick. The frame time has moved on
    // by then, so the sync event finds the life due.
    _deviceNow = AddSeconds(_deviceNow, 1800);
    _timeManager.Tick();
    EXPECT_EQ(progress().Life(), 1);
    EventManager::ProgressDataSyncedAfterLoginStatusChanged();
    EXPECT_EQ(progress().Life(), 2);

    lifeManager().Dispose();
    // Two frames are needed because handlers lag by one: a handler left subscribed would add a
    // life in the second.
    for (int frame = 0; frame < 2; ++frame) {
        _deviceNow = AddSeconds(_deviceNow, 1800);
        _timeManager.Tick();
    }
    EventManager::ProgressDataSyncedAfterLoginStatusChanged();
    EXPECT_EQ(progress().Life(), 2);
}

TEST_F(LifeManagerTest, TakingALifeFromFullLivesRestartsTheCountdown) {
    Start(5, 60 * 200);
    // This moves the start to 20 minutes ago. The log is created afterwards, so the event of this
    // step is not in it.
    lifeManager().CheckLifeRecoveryCountdownElapsed();
    ProgressEventLog log;

    lifeManager().RemoveLifeFromPlayer(1, true);

    EXPECT_EQ(progress().Life(), 4);
    EXPECT_EQ(progress().LifeCountdownStartTimestamp(), Now);
    // The first line comes from the countdown restart, the second from the new life count.
    EXPECT_THAT(log.lines, ElementsAre("ProgressDataChanged", "ProgressDataChanged",
                                       "LifeChanged(-1, 4, empty False, full False, by level True)"));
    // The next life comes 30 minutes later.
    _deviceNow = AddSeconds(Now, 1799);
    // The manager is not subscribed here, so the Tick only moves the frame time and the check has
    // to be called by hand.
    _timeManager.Tick();
    lifeManager().CheckLifeRecoveryCountdownElapsed();
    EXPECT_EQ(progress().Life(), 4);
    _deviceNow = AddSeconds(Now, 1800);
    _timeManager.Tick();
    lifeManager().CheckLifeRecoveryCountdownElapsed();
    EXPECT_EQ(progress().Life(), 5);
}

TEST_F(LifeManagerTest, TakingALifeWithTheClockSetBackKeepsTheLaterCountdownStart) {
    Start(5, -60 * 45);  // the stored start lies 45 minutes ahead of this device's clock
    // A restart at Now would lie before the stored start, which Progress refuses with an
    // exception, so the stored start has to stay for the life to be taken.
    lifeManager().RemoveLifeFromPlayer(1, true);

    EXPECT_EQ(progress().Life(), 4);
    EXPECT_EQ(progress().LifeCountdownStartTimestamp(), MinutesAgo(-45));
    lifeManager().TouchLifeCountdownStartTimestamp(MinutesAgo(10));
    EXPECT_EQ(progress().LifeCountdownStartTimestamp(), MinutesAgo(-45));
    // This is 5 minutes later than the stored start and is therefore accepted.
    lifeManager().TouchLifeCountdownStartTimestamp(MinutesAgo(-50));
    EXPECT_EQ(progress().LifeCountdownStartTimestamp(), MinutesAgo(-50));
}

TEST_F(LifeManagerTest, LivesAreTakenOnlyWhenThereAreAnyAndNoUnlimitedLives) {
    // These cases return quietly or take the amount; asking for more than is held throws and has
    // its own test.
    const struct {
        const char* name;
        int life;
        int amount;
        bool unlimited;
        int lifeAfter;
    } cases[] = {
        {"one of three", 3, 1, false, 2},
        {"two of three", 3, 2, false, 1},
        {"none left", 0, 1, false, 0},
        {"nothing asked", 3, 0, false, 3},
        {"a negative amount", 3, -2, false, 3},
        {"unlimited lives", 3, 1, true, 3},
    };
    for (const auto& taking : cases) {
        Start(taking.life, 60, taking.unlimited ? std::optional(BonusEndingIn(60)) : std::nullopt);
        lifeManager().RemoveLifeFromPlayer(taking.amount, false);
        EXPECT_EQ(progress().Life(), taking.lifeAfter) << taking.name;
    }
}

TEST_F(LifeManagerTest, TakingMoreLivesThanHeldIsRefusedBeforeAnythingChanges) {
    // The lives are full on purpose: taking from full lives restarts the countdown, so the
    // unchanged start shows that the refusal comes first.
    Start(5, 600);
    ProgressEventLog log;
    EXPECT_THROW(lifeManager().RemoveLifeFromPlayer(6, false), std::invalid_argument);
    EXPECT_EQ(progress().Life(), 5);
    EXPECT_EQ(progress().LifeCountdownStartTimestamp(), AddSeconds(Now, -600));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(LifeManagerTest, LivesAreGivenUpToFiveAndTheEventTellsTheAmountAsked) {
    // A plain 2 + 2147483647 would overflow an int, so that row covers the order of the arithmetic
    // in AddLifeToPlayer. The last three rows expect no event at all.
    const struct {
        int life;
        int amount;
        int lifeAfter;
        std::vector<std::string> events;
    } cases[] = {
        {3, 1, 4, {"ProgressDataChanged", "LifeChanged(1, 4, empty False, full False, by level True)"}},
        {4, 3, 5, {"ProgressDataChanged", "LifeChanged(3, 5, empty False, full True, by level True)"}},
        {2, 2'147'483'647, 5,
         {"ProgressDataChanged", "LifeChanged(2147483647, 5, empty False, full True, by level True)"}},
        {5, 1, 5, {}},
        {2, 0, 2, {}},
        {2, -1, 2, {}},
    };
    for (const auto& [life, amount, lifeAfter, events] : cases) {
        Start(life, 0);
        ProgressEventLog log;
        lifeManager().AddLifeToPlayer(amount, true);
        EXPECT_EQ(progress().Life(), lifeAfter) << life << " + " << amount;
        EXPECT_EQ(log.lines, events) << life << " + " << amount;
    }
}

TEST_F(LifeManagerTest, UnlimitedLivesAreExtendedFromTheirEndOrStartNow) {
    // 600 seconds are left, so the hour is added to the old end and the start of the window stays.
    Start(2, 0, BonusEndingIn(600));
    lifeManager().SetInfiniteLife(std::chrono::minutes(60));
    EXPECT_EQ(progress().InfiniteLifeBonus()->StartTimestamp, AddSeconds(Now, -3600));
    EXPECT_EQ(progress().InfiniteLifeBonus()->EndTimestamp, AddSeconds(Now, 600 + 3600));

    // This bonus ended a second ago, so a new window opens at Now.
    Start(2, 0, BonusEndingIn(-1));
    lifeManager().SetInfiniteLife(std::chrono::minutes(60));
    EXPECT_EQ(progress().InfiniteLifeBonus()->StartTimestamp, Now);
    EXPECT_EQ(progress().InfiniteLifeBonus()->EndTimestamp, AddSeconds(Now, 3600));
}

TEST_F(LifeManagerTest, MaximumLivesAreFive) {
    Start(1, 0);
    lifeManager().SetMaximumLife();
    EXPECT_EQ(progress().Life(), 5);
}

TEST(FullLifeTimeTest, LivesAreFullHalfAnHourPerMissingLifeAfterTheCountdownStartInLocalTime) {
    // The offset is shared by the whole process, so the last line of the test clears it for the
    // tests that follow.
    Orvek::Extensions::LocalTimeZone::SetFixedOffset(std::chrono::hours(2));
    using Orvek::Extensions::DateTime;
    using Orvek::Extensions::DateTimeKind;
    const Timestamp tenLocal =
        Timestamp::FromDateTime(DateTime(2024, 3, 5, 10, 0, 0, DateTimeKind::Local));
    // 2 lives lack 3, and 3 times 30 minutes after 10:00 is 11:30. With 5 lives the result is the
    // start itself.
    for (const auto& [life, hour, minute] :
         {std::tuple{2, 11, 30}, {4, 10, 30}, {5, 10, 0}, {0, 12, 30}}) {
        ProgressData record(tenLocal);
        record.Life = life;
        const DateTime full = Progress(record).GetFullLifeDateTimeLocal();
        EXPECT_EQ(full, DateTime(2024, 3, 5, hour, minute, 0, DateTimeKind::Local)) << life;
    }
    Orvek::Extensions::LocalTimeZone::SetFixedOffset(std::nullopt);
}

}  // namespace
}  // namespace glimvale
