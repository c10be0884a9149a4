/*
 * Tests the scheduling on focus changes, the launch record and the checks on the settings. The
 * fixture builds the manager over a fake device, which records what it is told, and over a clock
 * the test sets. Leave and ComeBack raise the real focus event, so those tests also cover the
 * subscription, and the results are read from the fake's lists. The last tests need no fixture:
 * they work on a temporary data directory or on plain JSON.
 */
#include "ops/notifications/LocalNotificationManager.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "core/extensions/Timestamp.h"
#include "ops/notifications/LaunchTrackerUtility.h"
#include "ops/notifications/NotificationSettings.h"
#include "platform/async/testing/AsyncTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressData.h"
#include "progress/records/TimeManager.h"

namespace glimvale {
namespace {

using Orvek::Extensions::DateTime;
using Orvek::Extensions::DateTimeKind;
using Orvek::Extensions::LocalTimeZone;
using Orvek::Extensions::Timestamp;
using ::testing::ElementsAreArray;

// The tests share one month, so a case names only the day, the hour and the minute.
DateTime Local(int day, int hour, int minute) {
    return DateTime(2026, 6, day, hour, minute, 0, DateTimeKind::Local);
}

// Counts the permission requests and can fail its set-up.
class CountingNotificationManager final : public INotificationManager {
public:
    void ClearDisplayedNotifications() override { calls.push_back("clear displayed"); }
    void ClearScheduledNotifications() override {
        calls.push_back("clear scheduled");
        scheduled.clear();
    }
    void Initialize() override {
        if (failInitialize)
            throw std::runtime_error("no notification channel");
    }
    async::Task<PermissionStatus> RequestPermission() override {
        ++permissionRequests;
        return async::FromResult(PermissionStatus::GRANTED);
    }
    std::optional<NotificationIdentifier> SendNotification(std::string_view title, std::string_view text,
                                                           DateTime fireTime) override {
        scheduled.push_back({std::string(title), std::string(text), fireTime});
        // The number is the count after the push: the first notification gets 1, and the count
        // starts over once the list is cleared.
        return NotificationIdentifier(static_cast<int>(scheduled.size()));
    }
    std::vector<ScheduledNotification> ScheduledNotifications() const override { return scheduled; }

    std::vector<ScheduledNotification> scheduled;
    // Holds the clearing calls only, in the order they came; requests and sent notifications are
    // recorded in their own members.
    std::vector<std::string> calls;
    int permissionRequests = 0;
    bool failInitialize = false;
};

// The player's device at a moment of local time (the zone fixed at UTC, so hours read the
// same everywhere), with a fresh profile; `launchedBefore` says whether an earlier run was.
class LocalNotificationManagerTest : public ::testing::Test {
protected:
    LocalNotificationManagerTest() { LocalTimeZone::SetFixedOffset(std::chrono::hours(0)); }
    ~LocalNotificationManagerTest() override {
        // A test may end before it has made a manager. Where there is one, it leaves the static
        // event here, so that the next test's focus changes do not reach it.
        if (manager)
            manager->Dispose();
        // The fixed zone is shared by the whole process, so it is lifted again for tests outside
        // this fixture.
        LocalTimeZone::SetFixedOffset(std::nullopt);
    }

    // The lives' countdown started at `now`, so they are full half an hour per missing life later.
    LocalNotificationManager& Make(DateTime now, int life, NotificationSettings hours,
                                   bool notificationsOff = false, bool launchedBefore = true) {
        clockNow = Timestamp::FromDateTime(now);
        // Making the temporary is enough: its constructor stores the launch record, which the
        // tracker made below then finds.
        if (launchedBefore)
            LaunchTrackerUtility();  // the run before this one
        ProgressData record(clockNow);
        record.Life = life;
        record.Preferences.NotificationsOff = notificationsOff;
        progress = std::make_unique<Progress>(record);
        // The lambda reads the member at each call, so a test can move the time after Make by
        // setting clockNow.
        timeManager = std::make_unique<TimeManager>([this] { return clockNow; });
        settings = hours;
        launchTracker = std::make_unique<LaunchTrackerUtility>();
        manager = std::make_unique<LocalNotificationManager>(*launchTracker, device, settings, *progress,
                                                             *timeManager);
        manager->Initialize();
        // Runs the work queued for the main thread, so that a test finds the set-up finished when
        // Make returns.
        main.dispatcher.Pump();
        return *manager;
    }

    static void Leave() { EventManager::ApplicationFocusChanged(false, false); }
    static void ComeBack() { EventManager::ApplicationFocusChanged(true, false); }

    engine::TemporaryDataDirectory profile{"glimvale-notifications"};
    async::testing::MainThread main;
    Timestamp clockNow;
    CountingNotificationManager device;
    NotificationSettings settings;
    std::unique_ptr<Progress> progress;
    std::unique_ptr<TimeManager> timeManager;
    std::unique_ptr<LaunchTrackerUtility> launchTracker;
    // Declared last and therefore destroyed first, while the objects it refers to still exist.
    std::unique_ptr<LocalNotificationManager> manager;
};

TEST_F(LocalNotificationManagerTest, LeavingSchedulesTheAllowedRemindersThenTheLivesFullNotice) {
    const ScheduledNotification tomorrow{"Dovra", "Come back and play!", Local(11, 18, 0)};
    const ScheduledNotification dayAfter{"Dovra", "Come back and play!", Local(12, 18, 0)};
    const ScheduledNotification inTwoHours{"Dovra", "Come back and play!", Local(10, 22, 30)};
    // Three of five lives leave two missing, at half an hour each: 20:30 plus one hour is 21:30.
    // It is due before the reminders but sent after them, and the comparison below checks the
    // order of sending.
    const ScheduledNotification livesFull{"Your lives are full!", "Come back and play!", Local(10, 21, 30)};
    struct Case {
        const char* name;
        int minHour, maxHour, life;
        std::vector<ScheduledNotification> expected;
    };
    // In the last case 18 lies below the minimum of 19, so both 18:00 reminders fall away and only
    // 22:30 is left.
    const Case cases[] = {
        {"hours 9 to 21 drop the 22:30 reminder", 9, 21, 3, {tomorrow, dayAfter, livesFull}},
        {"hours 9 to 22 keep it: hour 22 counts", 9, 22, 3, {inTwoHours, tomorrow, dayAfter, livesFull}},
        {"five lives: no lives notice", 9, 22, 5, {inTwoHours, tomorrow, dayAfter}},
        {"hours 19 to 23 keep only the two-hour reminder", 19, 23, 5, {inTwoHours}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake device outlives the rounds of this loop, so the notifications of the round
        // before must go first.
        device.scheduled.clear();
        Make(Local(10, 20, 30), c.life, {c.minHour, c.maxHour});
        Leave();
        EXPECT_THAT(device.scheduled, ElementsAreArray(c.expected));
        // The next Make replaces the progress and the time manager while this manager still refers
        // to the old ones, so it must stop hearing focus changes before that.
        manager->Dispose();
    }
}

TEST_F(LocalNotificationManagerTest, SwitchedOffNothingIsScheduledButComingBackStillCancelsEverything) {
    // With the switch on, noon and two lives would give three reminders and a lives notice at
    // 13:30, so the empty list below is the switch's doing.
    Make(Local(10, 12, 0), 2, {9, 21}, /*notificationsOff=*/true);
    Leave();
    EXPECT_TRUE(device.scheduled.empty());
    ComeBack();
    // The scheduled ones are cancelled before the shown ones are cleared, and both happen although
    // nothing had been scheduled.
    EXPECT_THAT(device.calls, ElementsAreArray({"clear scheduled", "clear displayed"}));
}

TEST_F(LocalNotificationManagerTest, ComingBackCancelsWhatLeavingScheduled) {
    Make(Local(10, 12, 0), 2, {9, 21});
    Leave();
    // Without this check the last one would also pass if leaving had scheduled nothing.
    EXPECT_FALSE(device.scheduled.empty());
    ComeBack();
    EXPECT_TRUE(device.scheduled.empty());
}

// A countdown whose full time has passed (the lives regenerate on the next tick) would
// notify at once or in the past: that notice is not scheduled.
TEST_F(LocalNotificationManagerTest, ALivesFullTimeNotInTheFutureIsNotScheduled) {
    Make(Local(10, 11, 0), 4, {0, 23});  // full at 11:30
    // The method is called directly, with no focus change, and only the clock moves. At 11:30 the
    // full time equals now and is refused; at 11:29, further down, it is one minute ahead and is
    // sent.
    for (const DateTime now : {Local(10, 11, 30), Local(10, 12, 0)}) {
        clockNow = Timestamp::FromDateTime(now);
        manager->SendLivesFullNotification();
    }
    EXPECT_TRUE(device.scheduled.empty());
    clockNow = Timestamp::FromDateTime(Local(10, 11, 29));
    manager->SendLivesFullNotification();
    EXPECT_EQ(device.scheduled.size(), 1u);
}

TEST_F(LocalNotificationManagerTest, TimesInThePastOrOutsideTheHoursAreNotAllowed) {
    const LocalNotificationManager& rules = Make(Local(10, 12, 0), 5, {9, 21});
    // The first two checks take the edge of the past around noon, where now itself is allowed. The
    // others use the next day, so that only the hour decides: 9:00 and 21:59 are the outermost
    // minutes let through.
    EXPECT_FALSE(rules.NotificationTimeIsAllowed(Local(10, 11, 59)));
    EXPECT_TRUE(rules.NotificationTimeIsAllowed(Local(10, 12, 0)));
    EXPECT_TRUE(rules.NotificationTimeIsAllowed(Local(11, 9, 0)));
    EXPECT_TRUE(rules.NotificationTimeIsAllowed(Local(11, 21, 59)));
    EXPECT_FALSE(rules.NotificationTimeIsAllowed(Local(11, 22, 0)));
    EXPECT_FALSE(rules.NotificationTimeIsAllowed(Local(11, 8, 59)));
}

TEST_F(LocalNotificationManagerTest, PermissionIsAskedOnEveryLaunchButTheFirst) {
    // This run stores the launch record itself, in the profile that the second Make uses too.
    Make(Local(10, 12, 0), 5, {9, 21}, false, /*launchedBefore=*/false);
    EXPECT_EQ(device.permissionRequests, 0);
    // Skipping the question must not skip the subscription.
    EXPECT_TRUE(manager->IsListening());
    manager->Dispose();
    Make(Local(10, 12, 0), 5, {9, 21}, false, /*launchedBefore=*/true);
    // The counter is not reset between the runs, so 1 means that the second launch asked once and
    // the first not at all.
    EXPECT_EQ(device.permissionRequests, 1);
    EXPECT_TRUE(manager->IsListening());
}

TEST_F(LocalNotificationManagerTest, ASetUpThatFailsIsLoggedAndHearsNoFocus) {
    // Must exist before Make, since the failure is logged during the set-up.
    engine::LogCapture log;
    device.failInitialize = true;
    Make(Local(10, 12, 0), 2, {9, 21});
    EXPECT_FALSE(manager->IsListening());
    EXPECT_TRUE(log.Contains("no notification channel"));
    // The event is raised all the same. At noon with two lives a listening manager would have
    // scheduled notifications, so an empty list shows that nobody heard it.
    Leave();
    EXPECT_TRUE(device.scheduled.empty());
}

TEST(LaunchTrackerUtilityTest, TheWholeFirstRunIsAFirstLaunchAndTheNextIsNot) {
    engine::TemporaryDataDirectory profile{"glimvale-launch"};
    const LaunchTrackerUtility first;
    EXPECT_TRUE(first.IsFirstLaunch());
    // The stored text already says true while the object made in this run still answers that it is
    // the first.
    EXPECT_EQ(engine::PlayerPrefs::GetString(LaunchTrackerUtility::LaunchTrackerPlayerPrefsKey),
              R"({"LaunchedBefore":true})");
    EXPECT_TRUE(first.IsFirstLaunch()) << "still the first run";
    engine::PlayerPrefs::SetDataDirectory(engine::PlayerPrefs::DataDirectory());  // read from the disk again
    EXPECT_FALSE(LaunchTrackerUtility().IsFirstLaunch());
}

TEST(LaunchTrackerUtilityTest, ARecordThatCannotBeReadCountsAsAnEarlierRunAndIsWrittenAgain) {
    engine::TemporaryDataDirectory profile{"glimvale-launch"};
    engine::LogCapture log;
    // A value is present but is not JSON, so reading it throws and the constructor takes its
    // recovery branch.
    engine::PlayerPrefs::SetString(LaunchTrackerUtility::LaunchTrackerPlayerPrefsKey, "{not json");
    EXPECT_FALSE(LaunchTrackerUtility().IsFirstLaunch());
    // The single warning is for the failed read; a failed store would have added a second.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
    EXPECT_EQ(engine::PlayerPrefs::GetString(LaunchTrackerUtility::LaunchTrackerPlayerPrefsKey),
              R"({"LaunchedBefore":true})");
}

TEST(NotificationSettingsTest, TheShippedHoursLoadAndBrokenOnesAreRefusedByName) {
    const auto shipped = NotificationSettings::FromAsset({{"minAllowedHour", 9}, {"maxAllowedHour", 21}});
    EXPECT_EQ(shipped.minAllowedHour, 9);
    EXPECT_EQ(shipped.maxAllowedHour, 21);
    // Each asset is paired with a part of the message it must cause. The cases are a missing hour,
    // an hour of 24, a fraction, and a minimum later than the maximum.
    const std::pair<nlohmann::json, const char*> broken[] = {
        {{{"maxAllowedHour", 21}}, "\"minAllowedHour\" must be a whole number"},
        {{{"minAllowedHour", 9}, {"maxAllowedHour", 24}}, "\"maxAllowedHour\" is 24"},
        {{{"minAllowedHour", 9.5}, {"maxAllowedHour", 21}}, "\"minAllowedHour\" must be a whole number"},
        {{{"minAllowedHour", 22}, {"maxAllowedHour", 21}}, "is after \"maxAllowedHour\" 21"},
    };
    for (const auto& [asset, message] : broken) {
        try {
            NotificationSettings::FromAsset(asset);
            // Reached only when the asset was accepted. The failure is recorded with the asset's
            // text, and the loop goes on to the next case.
            ADD_FAILURE() << asset.dump();
        } catch (const std::invalid_argument& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(message));
        }
    }
}

}  // namespace
}  // namespace glimvale
