/*
 * Drives a TimeManager from a clock the test sets by hand and records each tick, along with the
 * time the manager reported while the event was being raised. A last test reads the real system
 * clock.
 */
#include "progress/records/TimeManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/events/EventManager.h"

namespace glimvale {
namespace {

using Orvek::Extensions::Timestamp;

class TimeManagerTest : public ::testing::Test {
protected:
    // The event is shared by the whole program, so the destructor must unsubscribe, or a tick in a
    // later test would call a destroyed fixture.
    TimeManagerTest() {
        EventManager::OnTickedForASecond.Subscribe(this, &TimeManagerTest::OnTicked);
    }
    ~TimeManagerTest() override {
        EventManager::OnTickedForASecond.Unsubscribe(this, &TimeManagerTest::OnTicked);
    }

    void OnTicked(const TickedForASecondEventArgs& args) {
        ticks.push_back(args.currentTime);
        timeSeenDuringTick = timeManager.GetCurrentTime();
    }

    // Must be declared before timeManager, whose constructor already reads it through the lambda.
    Timestamp deviceNow{1'700'000'000, 0};
    TimeManager timeManager{[this] { return deviceNow; }};
    std::vector<Timestamp> ticks;
    Timestamp timeSeenDuringTick;
};

TEST_F(TimeManagerTest, StartsAtTheDeviceTime) {
    EXPECT_EQ(timeManager.GetCurrentTime(), Timestamp(1'700'000'000, 0));
}

TEST_F(TimeManagerTest, TicksOnlyWhenTheDeviceTimeMovesOn) {
    timeManager.Tick();
    EXPECT_TRUE(ticks.empty());

    // 16 milliseconds are enough: despite the event's name, any forward step raises it.
    deviceNow = Timestamp(1'700'000'000, 16'000'000);
    timeManager.Tick();
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0], deviceNow);
    // Handlers still see the previous frame's time.
    EXPECT_EQ(timeSeenDuringTick, Timestamp(1'700'000'000, 0));
    EXPECT_EQ(timeManager.GetCurrentTime(), deviceNow);

    // A clock set back is not followed until it passes the stored time again.
    deviceNow = Timestamp(1'699'999'000, 0);
    timeManager.Tick();
    EXPECT_EQ(ticks.size(), 1u);
    EXPECT_EQ(timeManager.GetCurrentTime(), Timestamp(1'700'000'000, 16'000'000));
    EXPECT_EQ(timeManager.ReadDeviceClock(), deviceNow);
}

TEST(SystemDeviceClockTest, GivesAValidTimestampAfterTheEpoch) {
    const Timestamp now = SystemDeviceClock();
    EXPECT_GT(now.Seconds(), 0);
    EXPECT_GE(now.Nanoseconds(), 0);
    EXPECT_LT(now.Nanoseconds(), Timestamp::NanosecondsPerSecond);
}

}  // namespace
}  // namespace glimvale
