/*
 * Exercises the prize bar events against a test player: which event starts and when, how won items
 * are counted, what follows a finished event, and which configurations are refused. The fixture
 * holds one player's services, the configurations and a manager built over them; its tests act
 * through the manager or the static EventManager and then read the outcome back from the progress
 * record. A test that reads the record activates an event first, because the record is
 * dereferenced without a null check. The tests move time only with services.Advance, so expected
 * dates follow from the known start.
 */
#include "liveops/events/ZuzidUvuzEventManager.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/events/EventManager.h"
#include "core/extensions/TimestampExtensions.h"
#include "liveops/events/PrizeBarConfiguration.h"
#include "platform/engine/Resources.h"
#include "presentation/pool/SpriteLibrary.h"
#include "progress/records/PrizeUtilities.h"
#include "progress/testing/PlayerServices.h"

namespace glimvale {
namespace {

using Orvek::Extensions::DayOfWeek;
using testing::PlayerServices;
using testing::PlayerServicesStart;  // Tuesday 2023-11-14, 22:13:20 UTC

// The start of the test week. The services' clock begins at 22:13:20 on the next day, 166,400
// seconds later, so an event that starts on Monday is already under way when a test activates it.
const Timestamp MondayMidnight(1'699'833'600, 0);  // 2023-11-13T00:00:00Z
constexpr double Day = 24 * 60 * 60;

// Returns a copy, so a test can change a start day or an identifier without touching the loaded
// resource.
PrizeBarConfiguration Shipped(const char* name) {
    return *engine::Resources::Load<PrizeBarConfiguration>(std::string("Events/PrizeBar/") + name);
}

// Level 24 is enough for the events and 23 is not, as ALockedPlayerHasNoEvent shows, so this
// player stands exactly at the limit.
ProgressData UnlockedPlayer() {
    ProgressData record(PlayerServicesStart);
    record.PlayerLevel = 24;
    return record;
}

// The event on one player's services, over the four shipped configurations (or the test's).
class ZuzidUvuzEventTest : public ::testing::Test {
protected:
    ZuzidUvuzEventTest() { events.Initialize(); }

    // Raises the event statically instead of calling the manager, so a test that uses it also
    // covers that the manager listens.
    void RaiseLevelStarted() {
        EventManager::LevelStarted("1", 20, nullptr, 2000, 5, 0, 9, 11, false);
    }
    // Fills the bar step by step to its end.
    void CompleteEvent() {
        // Needs an active event: without one EventIsCompleted is false, and the loop has no other
        // way to end.
        while (!events.EventIsCompleted())
            events.AdvanceToNextStep();
    }
    // Reads the record afresh on each call, so an assertion sees what the last activation or
    // SetPrizeBarData stored.
    const PrizeBarData& Record() const { return *services.progress.PrizeBarData(); }

    // Members are built in the order they are declared and destroyed in reverse. The services,
    // sprites and configurations must therefore stay above the manager, whose constructor takes
    // them.
    PlayerServices services{UnlockedPlayer()};
    std::shared_ptr<const SpriteLibrary> sprites =
        engine::Resources::Load<SpriteLibrary>(SpriteLibrary::ResourceName);
    PrizeBarConfiguration red = Shipped("ZuzidUvuzRed"), blue = Shipped("ZuzidUvuzBlue"),
                          yellow = Shipped("ZuzidUvuzYellow"), green = Shipped("ZuzidUvuzGreen");
    // The arguments go blue, green, red, yellow, but the events run red, blue, yellow, green. The
    // running order does not come from the argument positions, and swapping two arguments here is
    // easy to miss.
    ZuzidUvuzEventManager events{blue,
                                 green,
                                 red,
                                 yellow,
                                 *sprites,
                                 services.progress,
                                 services.utilities,
                                 services.timeManager};
};

// The player arrives on Tuesday evening, yet the event is dated back to Monday midnight and ends
// seven days after that, not seven days after the activation.
TEST_F(ZuzidUvuzEventTest, TheFirstActivationStartsTheFirstEventOfTheWeek) {
    EXPECT_EQ(events.ActiveEventTaskType(), Constants::ItemType::None);
    events.ActivatePrizeBarEvent();
    ASSERT_TRUE(events.ActiveEvent());
    EXPECT_EQ(Record().PrizeBarEventId, "ZuzidUvuzRed");
    EXPECT_EQ(Record().StartTimestamp, MondayMidnight);
    EXPECT_EQ(Record().EndTimestamp, Orvek::Extensions::AddSeconds(MondayMidnight, 7 * Day));
    EXPECT_EQ(events.ActiveEventTaskType(), red.prizeBarData.TaskType);
    EXPECT_EQ(Record().TasksAndPrizePackages.front().name, "Prize 1");
    EXPECT_FALSE(Record().TasksAndPrizePackages.front().Prizes.front().PrizeSprite.empty());
}

// Builds its own manager, because the start day has to be changed before the configurations are
// handed over and the fixture has built its manager by then. With Tuesday as both today and the
// start day, the start is Monday plus one day; an event dated back a full week would fail here.
TEST(ZuzidUvuzEventStartTest, AnEventWhoseStartDayIsTodayStartsTodayAtMidnight) {
    PlayerServices services{UnlockedPlayer()};
    const auto sprites = engine::Resources::Load<SpriteLibrary>(SpriteLibrary::ResourceName);
    PrizeBarConfiguration configurations[] = {Shipped("ZuzidUvuzRed"), Shipped("ZuzidUvuzBlue"),
                                              Shipped("ZuzidUvuzYellow"),
                                              Shipped("ZuzidUvuzGreen")};
    configurations[0].eventStartDayOfWeek = DayOfWeek::Tuesday;
    ZuzidUvuzEventManager events(configurations[1], configurations[3], configurations[0],
                                 configurations[2], *sprites, services.progress, services.utilities,
                                 services.timeManager);
    events.ActivatePrizeBarEvent();
    EXPECT_EQ(services.progress.PrizeBarData()->StartTimestamp,
              Orvek::Extensions::AddSeconds(MondayMidnight, Day));
}

// Items won before the tutorial flag is set are dropped, not saved up: after 7 refused and 7
// accepted the record holds 7, not 14.
TEST_F(ZuzidUvuzEventTest, ItemsCountOnlyOnceTheFirstPresentationWasClosed) {
    events.ActivatePrizeBarEvent();
    events.AddUnprocessedTaskCompletionAmount(7);
    EXPECT_EQ(Record().UnprocessedTaskCompletionAmount, 0);
    services.progress.TutorialCompletionData().SetPropertyAndMarkDirty(
        &TutorialCompletionData::ZuzidUvuzTutorialCompleted, true);
    events.AddUnprocessedTaskCompletionAmount(7);
    EXPECT_EQ(Record().UnprocessedTaskCompletionAmount, 7);
}

// At a level start the waiting items move into the progress only while the sum stays below the
// step's task amount. For a step of 10, 0 + 9 becomes 9 with nothing waiting, while 3 + 7 and 2 +
// 10 reach the amount and leave both numbers as they were.
TEST_F(ZuzidUvuzEventTest, ALevelStartFoldsTheWonItemsUnlessTheyWouldEarnTheStep) {
    events.ActivatePrizeBarEvent();
    services.progress.TutorialCompletionData().SetPropertyAndMarkDirty(
        &TutorialCompletionData::ZuzidUvuzTutorialCompleted, true);
    const int amount = events.CurrentStepPrizePackage()->TaskAmount;
    struct Case {
        int progress;
        int unprocessed;
        int progressAfter;
        int unprocessedAfter;
    };
    const Case cases[] = {
        {0, amount - 1, amount - 1, 0},
        {3, amount - 3, 3, amount - 3},  // the sum is the task amount: the widget earns it
        {2, amount, 2, amount},
    };
    // Each case overwrites both counters through a copy of the record, so what the previous case
    // left behind does not matter.
    for (const Case& c : cases) {
        PrizeBarData record = Record();
        record.CurrentStepProgress = c.progress;
        record.UnprocessedTaskCompletionAmount = c.unprocessed;
        services.progress.SetPrizeBarData(record);
        RaiseLevelStarted();
        EXPECT_EQ(Record().CurrentStepProgress, c.progressAfter)
            << c.progress << "+" << c.unprocessed;
        EXPECT_EQ(Record().UnprocessedTaskCompletionAmount, c.unprocessedAfter);
    }
}

// The clock stands still through the loop, so each following event starts as soon as the one
// before it is completed, within the same week. Only the fourth completion makes
// AllEventsCompleted true, and activating again then leaves the finished event in place.
TEST_F(ZuzidUvuzEventTest, TheEventsFollowEachOtherAndAfterTheLastNoneStartsThatWeek) {
    events.ActivatePrizeBarEvent();
    for (const char* next : {"ZuzidUvuzBlue", "ZuzidUvuzYellow", "ZuzidUvuzGreen"}) {
        CompleteEvent();
        EXPECT_FALSE(events.AllEventsCompleted());
        events.ActivatePrizeBarEvent();
        EXPECT_EQ(Record().PrizeBarEventId, next);
        EXPECT_EQ(Record().CurrentStep, 0);
    }
    CompleteEvent();
    events.ActivatePrizeBarEvent();
    EXPECT_EQ(Record().PrizeBarEventId, "ZuzidUvuzGreen") << "the finished last event stays";
    EXPECT_TRUE(events.AllEventsCompleted());
    EXPECT_FALSE(services.progress.TutorialCompletionData().RestartZuzidUvuzEvent);

    // Once its week has ended the first event starts again, flagged as a restart.
    services.Advance(7 * Day);
    // The clock now shows Tuesday the 21st, past the end on Monday the 20th, so the new start is
    // exactly one week after the first.
    events.ActivatePrizeBarEvent();
    EXPECT_EQ(Record().PrizeBarEventId, "ZuzidUvuzRed");
    EXPECT_EQ(Record().StartTimestamp, Orvek::Extensions::AddSeconds(MondayMidnight, 7 * Day));
    EXPECT_TRUE(services.progress.TutorialCompletionData().RestartZuzidUvuzEvent);
}

// The restart flag must neither end a running event nor block the replacement of an expired one,
// and the replacement must not clear it.
TEST_F(ZuzidUvuzEventTest, WithTheRestartFlagSetAnExpiredEventIsStillReplaced) {
    events.ActivatePrizeBarEvent();
    services.progress.TutorialCompletionData().SetPropertyAndMarkDirty(
        &TutorialCompletionData::RestartZuzidUvuzEvent, true);
    events.ActivatePrizeBarEvent();
    EXPECT_EQ(Record().StartTimestamp, MondayMidnight) << "a running event is kept";

    // Eight days on it is Wednesday the 22nd, two days after the first event's end.
    services.Advance(8 * Day);
    events.ActivatePrizeBarEvent();
    EXPECT_TRUE(Record().IsEventActive(services.deviceNow));
    EXPECT_TRUE(services.progress.TutorialCompletionData().RestartZuzidUvuzEvent) << "kept";
}

TEST_F(ZuzidUvuzEventTest, ALockedPlayerHasNoEvent) {
    // The manager was built while the level was still 24, so this also shows that activation goes
    // by the current level.
    services.progress.SetPlayerLevel(23);
    events.ActivatePrizeBarEvent();
    EXPECT_EQ(events.ActiveEvent(), nullptr);
    EXPECT_EQ(events.CurrentStepPrizePackage(), nullptr);
    EXPECT_FALSE(events.EventIsCompleted());
}

// The twin takes blue's place but carries red's identifier. The refusal comes from the constructor
// itself, before anything is activated.
TEST_F(ZuzidUvuzEventTest, AnIdentifierGivenTwiceIsRefused) {
    PrizeBarConfiguration twin = blue;
    twin.eventIdentifier = red.eventIdentifier;
    EXPECT_THROW(ZuzidUvuzEventManager(twin, green, red, yellow, *sprites, services.progress,
                                       services.utilities, services.timeManager),
                 std::invalid_argument);
}

TEST(PrizeBarConfigurationTest, AConfigurationOutsideItsFormIsRefusedNamingTheField) {
    const nlohmann::json good = nlohmann::json::parse(R"({
        "eventStartDayOfWeek": "Monday", "eventDurationInDays": 7, "eventOrder": 1,
        "eventIdentifier": "E", "prizeBarData": {"TaskType": 5, "TasksAndPrizePackages": [
            {"TaskAmount": 3, "Prizes": [{"Prize": 1, "Amount": 10}]}]}})");
    // Proves that the base document is accepted, so each refusal below is owed to the single value
    // that was replaced.
    EXPECT_NO_THROW(PrizeBarConfiguration::FromAsset(good, "Test"));
    struct Case {
        const char* pointer;
        nlohmann::json value;
        const char* message;
    };
    const Case cases[] = {
        {"/eventStartDayOfWeek", "Funday", "eventStartDayOfWeek"},
        {"/eventDurationInDays", 0, "eventDurationInDays"},
        {"/eventIdentifier", "", "eventIdentifier"},
        {"/prizeBarData/TasksAndPrizePackages", nlohmann::json::array(), "at least one step"},
        {"/prizeBarData/TasksAndPrizePackages/0/TaskAmount", 0, "TaskAmount"},
        {"/prizeBarData/TasksAndPrizePackages/0/Prizes/0/Amount", 0, "Prizes[0]"},
        {"/prizeBarData/TasksAndPrizePackages/0/Prizes/0/Prize", 12, "Prizes[0].Prize"},
    };
    for (const Case& c : cases) {
        nlohmann::json broken = good;
        // The pointer addresses one nested value in a fresh copy, so the faults of two cases never
        // mix.
        broken[nlohmann::json::json_pointer(c.pointer)] = c.value;
        try {
            PrizeBarConfiguration::FromAsset(broken, "Test");
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining cases still run; an exception of another type would escape
            // the handler and fail the test.
            ADD_FAILURE() << c.pointer;
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

// A duration wins over the amount: the timed prize has Amount 2 but shows 30. An empty package
// shows 0, and one holding both prizes shows 30, not the sum of 32.
TEST(PrizeUtilitiesTest, APrizeShowsItsMinutesWhenTimedElseItsAmount) {
    PrizeData timed;
    timed.Amount = 2;
    timed.PrizeDurationInMinutes = 30;
    PrizeData counted;
    counted.Amount = 2;
    EXPECT_EQ(PrizeUtilities::GetPrizeAmount(timed), 30);
    EXPECT_EQ(PrizeUtilities::GetPrizeAmount(counted), 2);
    TaskAndPrizePackageData package;
    EXPECT_EQ(PrizeUtilities::GetPrizeAmount(package), 0);
    package.Prizes = {timed, counted};
    EXPECT_EQ(PrizeUtilities::GetPrizeAmount(package), 30);
}

}  // namespace
}  // namespace glimvale
