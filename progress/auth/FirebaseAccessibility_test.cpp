#include <vector>

#include <gtest/gtest.h>

#include "core/events/EventManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/services/docdb/CachedDocumentStore.h"
#include "platform/services/docdb/SqliteDocumentStore.h"
#include "platform/services/docdb/testing/DatabaseHarness.h"
#include "platform/services/docdb/testing/SwitchableDocumentStore.h"
#include "platform/services/docdb/testing/TemporaryFolder.h"
#include "progress/auth/AccessCheckMetadata.h"
#include "progress/auth/FirebaseAccessibilityChecker.h"
#include "progress/auth/FirebaseAccessibilityProbe.h"

namespace glimvale {
namespace {

using async::Milliseconds;

// The device's network for one test.
class NetworkFixture : public ::testing::Test {
protected:
    ~NetworkFixture() override {
        engine::Application::SetInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    void GoOffline() {
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    }
};

class FirebaseAccessibilityProbeTest : public NetworkFixture {
protected:
    docdb::testing::TemporaryFolder folder;
    docdb::testing::DatabaseHarness harness;
    docdb::testing::SwitchableDocumentStore* server = nullptr;

    // A database whose server holds the probe document or not, behind a cache.
    docdb::DocumentDatabase& Open(bool withProbeDocument) {
        docdb::SqliteStoreOptions serverOptions;
        if (withProbeDocument)
            serverOptions.initialDocuments = {
                {AccessCheckMetadata::Reference(), AccessCheckMetadata{}}};
        auto switchable = std::make_unique<docdb::testing::SwitchableDocumentStore>(
            std::make_shared<docdb::SqliteDocumentStore>(folder / "server.db", serverOptions));
        server = switchable.get();
        return harness.Open(std::make_unique<docdb::CachedDocumentStore>(std::move(switchable),
                                                                         folder / "cache.db"));
    }
};

TEST_F(FirebaseAccessibilityProbeTest, OnlyTheServersOwnProbeDocumentMeansReachable) {
    struct Case {
        const char* name;
        bool withProbeDocument;
        bool readOnceThenServerAway;
        bool expected;
    };
    const Case cases[] = {
        {"the server holds it", true, false, true},
        {"the server lacks it", false, false, false},
        {"only the cache holds it", true, true, false},
        {"the server is away and nothing is cached", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.Path());
        docdb::DocumentDatabase& database = Open(c.withProbeDocument);
        if (c.readOnceThenServerAway) {
            harness.Await(database.GetAsync(AccessCheckMetadata::Reference()));
            server->SetReachable(false);
        }
        EXPECT_EQ(harness.Await(ProbeFirebaseAccessibilityAsync(&database)), c.expected);
        harness.Close();
    }
}

TEST_F(FirebaseAccessibilityProbeTest, OfflineOrWithoutADatabaseItAnswersAtOnceWithoutReading) {
    docdb::DocumentDatabase& database = Open(true);
    server->SetReachable(false);  // a read would fail: none may be made
    GoOffline();
    const async::Task<bool> offline = ProbeFirebaseAccessibilityAsync(&database);
    ASSERT_TRUE(offline.IsCompleted()) << "the probe waited for something";
    EXPECT_FALSE(offline.Result());

    engine::Application::SetInternetReachability(
        engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    const async::Task<bool> noDatabase = ProbeFirebaseAccessibilityAsync(nullptr);
    ASSERT_TRUE(noDatabase.IsCompleted());
    EXPECT_FALSE(noDatabase.Result());
}

// A sign-in service whose probes the test answers by hand.
class ScriptedProbes final : public IFirebaseAccessibility {
public:
    async::Task<bool> IsFirebaseAccessible() override {
        started.emplace_back();
        return started.back().GetTask();
    }
    std::vector<async::TaskCompletionSource<bool>> started;
};

class FirebaseAccessibilityCheckerTest : public NetworkFixture {
protected:
    static constexpr float StepInSeconds = 0.25f;
    static constexpr int AccessibilityCheckTimeout =
        FirebaseAccessibilityChecker::AccessibilityCheckTimeoutInMilliseconds;

    FirebaseAccessibilityCheckerTest() {
        _previousStep = engine::Time::fixedDeltaTime();
        engine::Time::SetFixedDeltaTime(StepInSeconds);
        EventManager::OnFirebaseAccessibilityChanged.Subscribe(
            this, &FirebaseAccessibilityCheckerTest::OnChanged);
    }
    ~FirebaseAccessibilityCheckerTest() override {
        // Every check ends, so none is left suspended when the main thread goes.
        for (auto& probe : probes.started)
            probe.TrySetResult(false);
        main.Advance(Milliseconds(AccessibilityCheckTimeout));
        EventManager::OnFirebaseAccessibilityChanged.Unsubscribe(
            this, &FirebaseAccessibilityCheckerTest::OnChanged);
        engine::Time::SetFixedDeltaTime(_previousStep);
    }

    void OnChanged(const FirebaseAccessibilityChangedEventArgs& args) {
        announced.push_back(args.firebaseIsAccessible);
    }

    // Physics steps until a probe starts; the number of seconds they took.
    float StepUntilAProbeStarts() {
        const std::size_t before = probes.started.size();
        for (int step = 1; step <= 1000; ++step) {
            checker.FixedTick();
            if (probes.started.size() > before)
                return step * StepInSeconds;
        }
        ADD_FAILURE() << "no probe started";
        return 0.0f;
    }
    // Runs one check that answers `accessible` at once.
    void CheckAnswering(bool accessible) {
        StepUntilAProbeStarts();
        probes.started.back().TrySetResult(accessible);
        main.dispatcher.Pump();
    }

    async::testing::MainThread main;
    ScriptedProbes probes;
    FirebaseAccessibilityChecker checker{probes};
    std::vector<bool> announced;

private:
    float _previousStep = 0.0f;
};

TEST_F(FirebaseAccessibilityCheckerTest, TheFirstAnswerIsOnlyRecordedWhateverItIs) {
    for (bool answer : {true, false}) {
        FirebaseAccessibilityChecker fresh(probes);
        float waited = 0.0f;
        for (int step = 1; probes.started.size() < (answer ? 1u : 2u); ++step) {
            fresh.FixedTick();
            waited = step * StepInSeconds;
        }
        EXPECT_FLOAT_EQ(waited, 5.0f);
        probes.started.back().TrySetResult(answer);
        main.dispatcher.Pump();
        EXPECT_EQ(fresh.FirebaseIsAccessible(), answer);
    }
    EXPECT_TRUE(announced.empty());
}

TEST_F(FirebaseAccessibilityCheckerTest, EachChangeIsAnnouncedOnceAndSetsTheNextWait) {
    CheckAnswering(true);
    EXPECT_FLOAT_EQ(StepUntilAProbeStarts(), 30.0f) << "reachable: the next check after 30 s";
    probes.started.back().TrySetResult(false);
    main.dispatcher.Pump();
    EXPECT_EQ(announced, std::vector<bool>{false});
    EXPECT_FALSE(checker.FirebaseIsAccessible());

    EXPECT_FLOAT_EQ(StepUntilAProbeStarts(), 5.0f) << "unreachable: the next check after 5 s";
    probes.started.back().TrySetException(std::make_exception_ptr(std::runtime_error("offline")));
    main.dispatcher.Pump();
    EXPECT_EQ(announced, std::vector<bool>{false}) << "a failed probe is unreachable again";

    CheckAnswering(true);
    EXPECT_EQ(announced, (std::vector<bool>{false, true}));
}

TEST_F(FirebaseAccessibilityCheckerTest, AProbeSlowerThanFiveSecondsChangesNothing) {
    CheckAnswering(false);
    StepUntilAProbeStarts();
    for (int step = 0; step < 100; ++step)
        checker.FixedTick();  // the check runs: no second one, no time counted
    EXPECT_EQ(probes.started.size(), 2u);

    main.Advance(Milliseconds(4999));
    EXPECT_EQ(probes.started.size(), 2u);
    main.Advance(Milliseconds(1));  // the check gives up
    main.Advance(Milliseconds(1000));
    probes.started.back().TrySetResult(true);  // at 6 s, unobserved
    main.dispatcher.Pump();

    EXPECT_FALSE(checker.FirebaseIsAccessible());
    EXPECT_TRUE(announced.empty());
    EXPECT_FLOAT_EQ(StepUntilAProbeStarts(), 5.0f) << "one threshold after the check ended";
}

TEST_F(FirebaseAccessibilityCheckerTest, ACheckOutlivingItsCheckerEndsWithoutTouchingIt) {
    auto shortLived = std::make_unique<FirebaseAccessibilityChecker>(probes);
    for (int step = 0; step < 20; ++step)
        shortLived->FixedTick();
    ASSERT_EQ(probes.started.size(), 1u);
    shortLived->Dispose();
    EXPECT_EQ(main.dispatcher.PendingTimers(), 0u) << "the check still waits";
    shortLived.reset();
    probes.started.back().TrySetResult(true);
    main.Advance(Milliseconds(5000));
    EXPECT_TRUE(announced.empty());
}

}  // namespace
}  // namespace glimvale
