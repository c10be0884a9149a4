// The countdowns: their text, their ticks and stop, the kinds' ends, and the hourly
// announcement.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "core/extensions/TimestampExtensions.h"
#include "core/state/WorkMonitor.h"
#include "liveops/events/PrizeBarConfiguration.h"
#include "liveops/events/ZuzidUvuzEventManager.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "platform/text/Text.h"
#include "presentation/pool/SpriteLibrary.h"
#include "progress/testing/PlayerServices.h"
#include "ui/timers/HourlyTimer.h"
#include "ui/timers/TimerController.h"

namespace glimvale {
namespace {

using Orvek::Extensions::AddSeconds;
using Orvek::Extensions::Timestamp;
using testing::PlayerServices;
using testing::PlayerServicesStart;

// A quarter of a second is exact in binary, so adding up frames in Seconds gathers no rounding
// error.
constexpr float Frame = 0.25f;

ProgressData Player(int level, int lives) {
    ProgressData record(PlayerServicesStart);
    record.PlayerLevel = level;
    record.Life = lives;
    return record;
}

// A timer of one kind on an object with its text and hand, on a player's services whose
// device clock moves with the frames.
class TimerTest : public ::testing::Test {
protected:
    // Takes the player's record as a parameter because the services are built from it; derived
    // fixtures choose level, lives and countdown start this way.
    explicit TimerTest(ProgressData record = Player(5, 5)) : services(std::move(record)) {
        container.Bind<TimeManager>().FromInstance(services.timeManager);
        container.Bind<Progress>().FromInstance(services.progress);
        container.Bind<LifeManager>().FromInstance(services.lifeManager);
    }

    template <class Kind>
    Kind& Make(bool active = true) {
        engine::GameObject& object = engine::GameObject::Create("Timer");
        // Kept inactive until the text and the hand are assigned. Some kinds set themselves up in
        // OnEnable, which would otherwise run with empty references.
        object.SetActive(false);
        engine::GameObject& hand = engine::GameObject::Create("Hand");
        hand.transform().SetParent(&object.transform(), false);
        text = &object.AddComponent<engine::Text>();
        auto& timer = container.AddComponent<Kind>(object);
        timer.timerText = text;
        timer.timerArrowTransform = &hand.transform();
        // The fixture follows the timer made last: a second Make redirects Shown and HandAngle to
        // the new object.
        this->hand = &hand.transform();
        object.SetActive(active);
        return timer;
    }
    void Seconds(float seconds) {
        // Rounds up to whole frames: 1.5 seconds are 6 frames, 1.1 seconds are 5. The clock
        // advances before the engine steps, so each frame already sees its new time.
        for (float passed = 0.0f; passed < seconds; passed += Frame) {
            services.Advance(Frame);
            engine.StepFrames(1, Frame);
        }
    }
    const std::string& Shown() const { return text->text(); }
    // Within (-180, 180]: a quarter turn back reads -90.
    float HandAngle() const {
        // Euler angles may come back as 270 for a quarter turn backwards; 270 - 360 gives the -90
        // the tests expect.
        const float z = hand->localRotation().eulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }
    // Fixed at the moment of the call: the result does not move along when the device clock
    // advances later.
    Timestamp In(double seconds) const { return AddSeconds(services.deviceNow, seconds); }

    // Declared first and so destroyed last: the engine outlives the services, the container and
    // the references below.
    engine::Engine engine;
    PlayerServices services;
    di::Container container;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Transform> hand;
};

TEST_F(TimerTest, TheTextShowsDaysAndHoursFromADayOnAndTheClockBelow) {
    constexpr double Minute = 60, Hour = 3600, Day = 24 * Hour;
    const struct {
        double left;
        const char* shown;
    } cases[] = {
        {Day + 30 * Minute, "1d 1h"},  // no "0h": the hour part shows 1
        {2 * Day + 5 * Hour, "2d 5h"},
        {3 * Hour + 2 * Minute + 7, "03:02:07"},
        {59 * Minute + 59, "59:59"},
        {0, "00:00"},
        {-299, "00:00"},  // an end already past
    };
    // One timer serves all cases, which also shows that a new start replaces the run before. No
    // frame passes, so the text checked is the one written at the start, not by a tick.
    auto& timer = Make<EventTimerController>();
    for (const auto& c : cases) {
        timer.StartEventTimer(In(c.left));
        EXPECT_EQ(Shown(), c.shown) << c.left;
    }
}

TEST_F(TimerTest, TicksOnTheClocksSecondsAndStopsAtZeroWithTheHandBack) {
    auto& timer = Make<EventTimerController>();
    timer.StartEventTimer(In(3));
    EXPECT_EQ(Shown(), "00:03");
    Seconds(1.5f);
    EXPECT_EQ(Shown(), "00:02");
    // At most half of the second turn has passed here. Its ease starts slowly, having covered
    // about 3 of 90 degrees at the halfway point, so a tolerance of 15 is enough.
    EXPECT_NEAR(HandAngle(), -90.0f, 15.0f) << "a quarter turn a second";
    Seconds(2.0f);
    EXPECT_EQ(Shown(), "00:00");
    EXPECT_FALSE(timer.IsRunning());
    // The stop puts the hand back to zero, although three quarter turns had brought it to -270.
    EXPECT_NEAR(HandAngle(), 0.0f, 1e-3f);
    Seconds(3.0f);
    EXPECT_EQ(Shown(), "00:00") << "a stopped timer stays at zero";
}

// Setting clamps the time to zero but still builds a sequence, so the stop comes from the first
// tick and needs frames to pass.
TEST_F(TimerTest, AnEndAlreadyPastStopsAtZeroAtTheFirstTick) {
    auto& timer = Make<EventTimerController>();
    timer.StartEventTimer(In(-301));
    Seconds(1.5f);
    EXPECT_EQ(Shown(), "00:00");
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.Timer(), TimeSpan::zero());
}

TEST_F(TimerTest, TheHandOnlyAnimatorTurnsWithoutText) {
    auto& timer = Make<TimerAnimator>();
    Seconds(2.5f);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_TRUE(Shown().empty());
    // After about two quarter turns the hand is near 180 degrees, where the sign can fall either
    // way, hence the absolute value.
    EXPECT_GT(std::abs(HandAngle()), 1.0f);
}

class LifeTimerTest : public TimerTest {
protected:
    // A positive value puts the countdown's start in the past, a negative one in the future. Three
    // lives leave the player short of full, so a countdown is due. It is static because the
    // constructor's default argument calls it before any fixture exists.
    static ProgressData CountingFrom(double secondsAgo) {
        ProgressData record = Player(5, 3);
        record.LifeCountdownStartTimestamp = AddSeconds(PlayerServicesStart, -secondsAgo);
        return record;
    }
    explicit LifeTimerTest(ProgressData record = CountingFrom(600)) : TimerTest(std::move(record)) {}
};

TEST_F(LifeTimerTest, CountsTheNextLifeAndStandsStillWithFullLives) {
    auto& timer = Make<LifeTimer>();
    // 600 of the 1800 seconds for a life are over, which leaves 1200.
    EXPECT_EQ(timer.Timer(), std::chrono::seconds(1200));
    Seconds(1.5f);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_TRUE(Shown().empty()) << "the lives text is the localisation's";

    services.progress.SetLife(LifeManager::MaxLives);
    // The timer looks at the lives only when it is configured, so the object is switched off and
    // on to run OnEnable again.
    timer.gameObject().SetActive(false);
    timer.gameObject().SetActive(true);
    EXPECT_FALSE(timer.IsRunning());
}

// The device clock an hour behind the countdown's start.
class ClockSetBackLifeTimerTest : public LifeTimerTest {
protected:
    ClockSetBackLifeTimerTest() : LifeTimerTest(CountingFrom(-3600)) {}
};

TEST_F(ClockSetBackLifeTimerTest, AClockSetBackNeitherLengthensTheCountdownNorGivesALife) {
    auto& timer = Make<LifeTimer>();
    // The start lies 3600 seconds ahead, so plain arithmetic would give 1800 + 3600 = 5400 seconds
    // left; one replenish time is the most that may show.
    EXPECT_EQ(timer.Timer(), std::chrono::seconds(LifeManager::ReplenishTimeInSeconds));
    // Asks for the recovery check directly, so the unchanged 3 lives below do not depend on when
    // it would run by itself.
    services.lifeManager.CheckLifeRecoveryCountdownElapsed();
    Seconds(3.0f);
    EXPECT_EQ(services.progress.Life(), 3);
}

// The prize bar's countdown over the event service.
class InGameEventTimerTest : public TimerTest {
protected:
    // The base builds the services first, and the event manager declared below can then be given
    // references to them. It is bound before a test calls Make, since the container injects it
    // into the timer.
    explicit InGameEventTimerTest(int level) : TimerTest(Player(level, 5)) {
        events.Initialize();
        container.Bind<ZuzidUvuzEventManager>().FromInstance(events);
    }
    ~InGameEventTimerTest() override { events.Dispose(); }

    static PrizeBarConfiguration Shipped(const char* name) {
        return *engine::Resources::Load<PrizeBarConfiguration>(std::string("Events/PrizeBar/") + name);
    }

    std::shared_ptr<const SpriteLibrary> sprites = engine::Resources::Load<SpriteLibrary>(SpriteLibrary::ResourceName);
    // Copies of the loaded configurations, declared ahead of the manager that is built from them;
    // members are initialised in the order they are declared.
    PrizeBarConfiguration red = Shipped("ZuzidUvuzRed"), blue = Shipped("ZuzidUvuzBlue"),
                          yellow = Shipped("ZuzidUvuzYellow"), green = Shipped("ZuzidUvuzGreen");
    // The four configurations share one type, so the compiler would accept them in a wrong order.
    // This order differs from that of the declarations above.
    ZuzidUvuzEventManager events{blue, green, red, yellow, *sprites, services.progress, services.utilities,
                                 services.timeManager};
};

struct UnlockedEventTimerTest : InGameEventTimerTest {
    // Level 30 is high enough for an event to start, while level 3 in the fixture below is not.
    UnlockedEventTimerTest() : InGameEventTimerTest(30) {}
};
struct LockedEventTimerTest : InGameEventTimerTest {
    LockedEventTimerTest() : InGameEventTimerTest(3) {}
};

TEST_F(UnlockedEventTimerTest, CountsDownToTheActiveEventsEnd) {
    auto& timer = Make<InGameEventTimer>();
    ASSERT_TRUE(events.ActiveEvent()) << "showing the timer starts the week's event";
    // No frame has run since Make, so the device time is still the one the countdown was set at
    // and the two can be compared exactly.
    EXPECT_EQ(timer.Timer(), Orvek::Extensions::Minus(events.ActiveEvent()->EndTimestamp, services.deviceNow));
    EXPECT_FALSE(Shown().empty());
    Seconds(1.5f);
    EXPECT_TRUE(timer.IsRunning());
}

TEST_F(LockedEventTimerTest, WithoutAnEventItStopsAndHides) {
    auto& timer = Make<InGameEventTimer>();
    EXPECT_FALSE(events.ActiveEvent());
    EXPECT_FALSE(timer.IsRunning());
    // Make activates the object as its last step, so the timer has hidden it again from within
    // that activation.
    EXPECT_FALSE(timer.gameObject().activeSelf());
}

// 2023-11-14T10:59:30Z.
const Timestamp HalfAMinuteBeforeEleven(1'699'959'570, 0);
// Thirty seconds after the start time above, and a multiple of 3600.
constexpr std::int64_t Eleven = 1'699'959'600;

class HourlyTimerTest : public TimerTest {
protected:
    HourlyTimerTest() {
        // Has to be set before a test creates its HourlyTimer, whose constructor already works out
        // the first wait from this clock.
        services.deviceNow = HalfAMinuteBeforeEleven;
        EventManager::OnHourlyEventDurationFinished.Subscribe(this, &HourlyTimerTest::Announced);
    }
    ~HourlyTimerTest() override {
        EventManager::OnHourlyEventDurationFinished.Unsubscribe(this, &HourlyTimerTest::Announced);
    }
    // Notes the device time of each announcement, so tests can check both how many came and when.
    void Announced(const EventArgsBase&) { announcements.push_back(services.deviceNow.Seconds()); }

    DummyWorkMonitor workMonitor;
    std::vector<std::int64_t> announcements;
};

TEST_F(HourlyTimerTest, AnnouncesEachFullHour) {
    HourlyTimer hourly(workMonitor, services.timeManager);
    // Ends at 10:59:59, one second short of the hour.
    Seconds(29.0f);
    EXPECT_TRUE(announcements.empty());
    // Brings the total to 3631 seconds. The hours fall at 30 and 3630, so exactly two
    // announcements are due.
    Seconds(3600.0f + 2.0f);
    ASSERT_EQ(announcements.size(), 2u);
    EXPECT_NEAR(static_cast<double>(announcements[0]), Eleven, 1.0);
    EXPECT_NEAR(static_cast<double>(announcements[1]), Eleven + 3600, 1.0);
}

TEST_F(HourlyTimerTest, RegainingFocusAfterASleepWaitsForTheClocksNextHour) {
    HourlyTimer hourly(workMonitor, services.timeManager);
    // The desktop sleeps for three hours: the clock jumps, no frame passes.
    services.deviceNow = AddSeconds(HalfAMinuteBeforeEleven, 3 * 3600 + 20);
    // The clock now reads 13:59:50, and the restarted wait is 10 seconds long. The wait begun at
    // construction would still have its 30 seconds to go, and the 11 seconds below would pass
    // without an announcement.
    EventManager::ApplicationFocusChanged(true, false);
    Seconds(11.0f);
    ASSERT_EQ(announcements.size(), 1u);
    EXPECT_NEAR(static_cast<double>(announcements[0]), Eleven + 3 * 3600, 1.0);
}

}  // namespace
}  // namespace glimvale
