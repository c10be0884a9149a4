#include "progress/records/LifeManager.h"

#include <gtest/gtest.h>

#include <string>

#include "core/extensions/TimestampExtensions.h"
#include "progress/records/Progress.h"
#include "progress/records/TimeManager.h"

namespace glimvale {
namespace {

using Orvek::Extensions::AddSeconds;
using Orvek::Extensions::Timestamp;

const Timestamp Now(1'700'000'000, 0);

// Lives, countdown and bonus as given, with the device clock at Now.
class LifeManagerTest : public ::testing::Test {
protected:
    void Start(int life, double countdownStartedSecondsAgo,
               std::optional<BonusData> infiniteLife = std::nullopt) {
        ProgressData record(AddSeconds(Now, -countdownStartedSecondsAgo));
        record.Life = life;
        record.InfiniteLifeBonus = std::move(infiniteLife);
        _progress.emplace(std::move(record));
        _lifeManager.emplace(_timeManager, *_progress);
    }
    static BonusData BonusEndingIn(double seconds) {
        return BonusData(AddSeconds(Now, -3600), AddSeconds(Now, seconds));
    }
    const LifeManager& lifeManager() const { return *_lifeManager; }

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

    Start(2, 0, BonusEndingIn(0));
    EXPECT_TRUE(lifeManager().InfiniteLifeIsActive());

    Start(2, 0, BonusEndingIn(-1));
    EXPECT_FALSE(lifeManager().InfiniteLifeIsActive());

    Start(2, 0, BonusData(AddSeconds(Now, 10), AddSeconds(Now, 20)));
    EXPECT_FALSE(lifeManager().InfiniteLifeIsActive());
}

TEST_F(LifeManagerTest, TheBonusIsCheckedAgainstTheDeviceClockAtTheCall) {
    Start(2, 0, BonusEndingIn(5));
    _deviceNow = AddSeconds(Now, 6);
    EXPECT_FALSE(lifeManager().InfiniteLifeIsActive());
}

TEST_F(LifeManagerTest, RemainingTimeCountsWholeSecondsSinceTheCountdownStart) {
    Start(3, 0.5);
    EXPECT_EQ(lifeManager().GetRemainingLifeReplenishTimeInSeconds(), 1800);
    Start(3, 1799.9);
    EXPECT_EQ(lifeManager().GetRemainingLifeReplenishTimeInSeconds(), 1);
    Start(3, 2400);
    EXPECT_EQ(lifeManager().GetRemainingLifeReplenishTimeInSeconds(), -600);
}

struct CountdownCase {
    const char* name;
    double countdownStartedSecondsAgo;
    std::optional<double> unlimitedLivesEndIn;
    const char* text;
};

TEST_F(LifeManagerTest, CountdownText) {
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
        if (countdown.unlimitedLivesEndIn)
            bonus = BonusEndingIn(*countdown.unlimitedLivesEndIn);
        Start(2, countdown.countdownStartedSecondsAgo, bonus);

        EXPECT_EQ(lifeManager().GetLifeCountdownText(), countdown.text) << countdown.name;
    }
}

TEST_F(LifeManagerTest, CountdownFollowsTheFrameClock) {
    Start(2, 0);
    _deviceNow = AddSeconds(Now, 65);
    EXPECT_EQ(lifeManager().GetLifeCountdownText(), "30:00");

    _timeManager.Tick();
    EXPECT_EQ(lifeManager().GetLifeCountdownText(), "28:55");
}

}  // namespace
}  // namespace glimvale
