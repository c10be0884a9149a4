/*
 * Checks the notification managers in two layers: a contract that each bound backend must meet
 * through the shared interface, and the behaviour that only the desktop one has. Both layers build
 * on one fake device, whose clock is a plain field that a test assigns, whose notices are recorded
 * instead of shown, and whose profile is a temporary directory. A desktop test starts the manager,
 * moves the clock, ticks, and then reads the recorded notices or the remaining schedule.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

#include "core/extensions/Timestamp.h"
#include "ops/notifications/DesktopNotificationManager.h"
#include "ops/notifications/NotificationManager.h"
#include "platform/async/testing/AsyncTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "platform/services/DesktopNotices.h"
#include "progress/records/TimeManager.h"

namespace glimvale {
namespace {

using Orvek::Extensions::DateTime;
using Orvek::Extensions::DateTimeKind;
using Orvek::Extensions::LocalTimeZone;
using Orvek::Extensions::Timestamp;
using ::testing::ElementsAre;
using Notice = services::RecordingDesktopNotices::Notice;

// The date is the same for each call, so the times in these tests differ by hour and minute alone
// and compare in that order.
DateTime Local(int hour, int minute) {
    return DateTime(2026, 6, 10, hour, minute, 0, DateTimeKind::Local);
}

// A device at 12:00 local time (the zone fixed at UTC) with a profile of its own, and each
// notification manager the game can be bound to.
struct Device {
    Device() { LocalTimeZone::SetFixedOffset(std::chrono::hours(0)); }
    ~Device() { LocalTimeZone::SetFixedOffset(std::nullopt); }
    // Declared first, so the profile directory exists before the members below are built and goes
    // away after them.
    engine::TemporaryDataDirectory profile{"glimvale-notification-managers"};
    async::testing::MainThread main;
    Timestamp now = Timestamp::FromDateTime(Local(12, 0));
    // The lambda reads the field at each call, so assigning to it moves the game's time. It holds
    // this device's address, so a device must stay where it was built.
    TimeManager time{[this] { return now; }};
    services::RecordingDesktopNotices notices;
};

// A backend for the typed suite: the answer its permission request must give, and how to make it.
// The device is unused here.
struct DummyManager {
    static constexpr PermissionStatus Permission = PermissionStatus::DENIED_AND_DONT_ASK_AGAIN;
    static std::unique_ptr<INotificationManager> Make(Device&) { return std::make_unique<DummyNotificationManager>(); }
};
struct DesktopManager {
    static constexpr PermissionStatus Permission = PermissionStatus::GRANTED;
    static std::unique_ptr<INotificationManager> Make(Device& device) {
        return std::make_unique<DesktopNotificationManager>(device.notices, device.time);
    }
};

// The device is declared before the manager because Make takes it, and so that it is destroyed
// after the manager that was built on it.
template <class Backend>
class NotificationManagerContract : public ::testing::Test {
protected:
    NotificationManagerContract() : manager(Backend::Make(device)) { manager->Initialize(); }
    Device device;
    std::unique_ptr<INotificationManager> manager;
};

using Backends = ::testing::Types<DummyManager, DesktopManager>;
// Each typed test below runs once per backend, so the two tests give four cases.
TYPED_TEST_SUITE(NotificationManagerContract, Backends);

TYPED_TEST(NotificationManagerContract, KeepsTheScheduleInOrderUntilItIsCleared) {
    auto& manager = *this->manager;
    manager.SendNotification("Dovra", "Come back and play!", Local(14, 0));
    manager.SendNotification("Your lives are full!", "Come back and play!", Local(13, 0));
    // The order is that of sending, not of the due times: 14:00 was sent first and stays ahead of
    // 13:00.
    EXPECT_THAT(manager.ScheduledNotifications(),
                ElementsAre(ScheduledNotification{"Dovra", "Come back and play!", Local(14, 0)},
                            ScheduledNotification{"Your lives are full!", "Come back and play!", Local(13, 0)}));
    manager.ClearDisplayedNotifications();
    EXPECT_EQ(manager.ScheduledNotifications().size(), 2u) << "clearing what is shown keeps the schedule";
    manager.ClearScheduledNotifications();
    EXPECT_TRUE(manager.ScheduledNotifications().empty());
}

TYPED_TEST(NotificationManagerContract, APermissionRequestIsAnswered) {
    auto request = this->manager->RequestPermission();
    // An assertion that ends the test, since a request that has not completed has no result to
    // compare.
    ASSERT_TRUE(this->device.main.DriveUntilCompleted(request));
    EXPECT_EQ(request.Result(), TypeParam::Permission);
}

class DesktopNotificationManagerTest : public ::testing::Test {
protected:
    // Builds a manager on the same device and profile, so a second call plays the next start of
    // the game.
    DesktopNotificationManager& Start() {
        manager = std::make_unique<DesktopNotificationManager>(device.notices, device.time);
        manager->Initialize();
        return *manager;
    }
    void At(int hour, int minute) {
        // The clock moves before the two ticks, so both run at the new time.
        device.now = Timestamp::FromDateTime(Local(hour, minute));
        device.time.Tick();
        manager->Tick();
    }
    Device device;
    std::unique_ptr<DesktopNotificationManager> manager;
};

// While the game runs, in the background too, each notice shows when its time has come.
TEST_F(DesktopNotificationManagerTest, ANoticeShowsThroughTheDesktopWhenItsTimeComes) {
    Start().SendNotification("Dovra", "Come back and play!", Local(14, 0));
    At(13, 59);
    EXPECT_TRUE(device.notices.shown.empty());
    At(14, 0);
    EXPECT_THAT(device.notices.shown, ElementsAre(Notice{"Dovra", "Come back and play!"}));
    // A notice that has been shown also leaves the schedule.
    EXPECT_TRUE(manager->ScheduledNotifications().empty());
    At(15, 0);
    EXPECT_EQ(device.notices.shown.size(), 1u) << "shown once";
}

// A desktop cannot wake a closed program: the schedule waits in the profile for the next
// start, which drops what came due while the game was closed.
TEST_F(DesktopNotificationManagerTest, TheScheduleIsKeptForTheNextStartWithoutWhatCameDueMeanwhile) {
    Start().SendNotification("Dovra", "Come back and play!", Local(14, 0));
    manager->SendNotification("Dovra", "Come back and play!", Local(18, 0));
    // Destroying the manager stands for closing the game, while the device and its profile live
    // on.
    manager.reset();
    engine::PlayerPrefs::SetDataDirectory(engine::PlayerPrefs::DataDirectory());  // read from the disk again
    // 15:00 lies between the two due times, so the next start drops the 14:00 notice and keeps the
    // 18:00 one.
    device.now = Timestamp::FromDateTime(Local(15, 0));
    EXPECT_THAT(Start().ScheduledNotifications(),
                ElementsAre(ScheduledNotification{"Dovra", "Come back and play!", Local(18, 0)}));
    At(18, 0);
    // The single notice is the one due at 18:00; the one missed at 14:00 is not shown late.
    EXPECT_EQ(device.notices.shown.size(), 1u);
}

TEST_F(DesktopNotificationManagerTest, AScheduleThatCannotBeReadIsDroppedWithAWarning) {
    // This is well-formed JSON whose title is a number, so it is the shape of the entry that
    // fails, not the parsing.
    engine::PlayerPrefs::SetString(DesktopNotificationManager::SchedulePlayerPrefsKey, R"([{"title": 3}])");
    // The capture begins before the start, because the warning is written while the manager
    // starts.
    engine::LogCapture log;
    EXPECT_TRUE(Start().ScheduledNotifications().empty());
    EXPECT_TRUE(log.Contains("The kept notification schedule cannot be read"));
}

}  // namespace
}  // namespace glimvale
