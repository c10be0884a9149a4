/*
 * Checks when the manager adds its signal handlers and requests a token, by comparing a first
 * launch with a later one. The fixture replays earlier runs on a temporary profile, starts the
 * manager and pumps the dispatcher, and the tests then count listeners before and after disposal.
 */
#include "ops/notifications/PushNotificationManager.h"

#include <gtest/gtest.h>

#include "ops/notifications/LaunchTrackerUtility.h"
#include "platform/async/testing/AsyncTestSupport.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "platform/services/PushMessaging.h"
#include "progress/auth/testing/StubAuthenticationManager.h"

namespace glimvale {
namespace {

class PushNotificationManagerTest : public ::testing::Test {
protected:
    // The launch tracker of this run, after `earlierRuns` runs on the device.
    void Launch(int earlierRuns) {
        // Constructing a tracker is what counts as a run, so each temporary leaves its mark in the
        // profile for the next. With 0 earlier runs the tracker below is the first.
        for (int run = 0; run < earlierRuns; ++run)
            LaunchTrackerUtility();
        tracker = std::make_unique<LaunchTrackerUtility>();
        manager = std::make_unique<PushNotificationManager>(auth, *tracker, push);
        manager->Initialize();
        // Lets the registration continue past its waits before a test looks at the handlers.
        main.dispatcher.Pump();
    }
    // Sums both signals: 0 means no handler is left on either, and 2 is one on each after a full
    // registration.
    std::size_t Handlers() {
        return push.TokenReceived().ListenerCount() + push.MessageReceived().ListenerCount();
    }

    engine::TemporaryDataDirectory profile{"glimvale-push"};
    async::testing::MainThread main;
    testing::StubAuthenticationManager auth;
    services::DesktopPushMessaging push;
    std::unique_ptr<LaunchTrackerUtility> tracker;
    // Declared last and so destroyed first, while the push service that its destructor
    // unsubscribes from still exists.
    std::unique_ptr<PushNotificationManager> manager;
};

TEST_F(PushNotificationManagerTest, TheFirstLaunchRegistersNoHandlersAndRemovesNone) {
    Launch(0);
    EXPECT_TRUE(tracker->IsFirstLaunch());
    EXPECT_EQ(Handlers(), 0u);
    EXPECT_EQ(push.tokenRequests, 0);
    manager->Dispose();
    EXPECT_EQ(Handlers(), 0u);
}

// A desktop's push service never issues a token; asking for one still ends, with none.
TEST_F(PushNotificationManagerTest, ALaterLaunchRegistersAndAsksForTheTokenAndTheEndRemovesTheHandlers) {
    Launch(1);
    EXPECT_FALSE(tracker->IsFirstLaunch());
    EXPECT_EQ(Handlers(), 2u);
    EXPECT_EQ(push.tokenRequests, 1);
    manager->Dispose();
    EXPECT_EQ(Handlers(), 0u);
}

}  // namespace
}  // namespace glimvale
