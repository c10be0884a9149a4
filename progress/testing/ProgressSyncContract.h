/*
 * Tests of how a Progress service reconciles the record on the device with the player's document
 * in the "progress" collection. Most of them build a cloud copy and a local record from the same
 * base, change one or both, run a plain or forced sync, and compare the returned status with what
 * the service, the local save and the cloud then hold. The fixture records scene reloads and
 * login-sync events, which tell a forced sync from a plain one. Others cover outages, overlapping
 * syncs, unreadable documents and changes of user. Tests that need to take the server away skip on
 * a store without that switch.
 */
#pragma once

// How the player's progress and its cloud copy are synchronised, on every backend the game
// runs on. Include this in exactly one test file of a test binary and instantiate it:
//
//     INSTANTIATE_TEST_SUITE_P(Stores, ProgressSyncContract,
//                              ::testing::Values(EmbeddedCloudBackend()), CloudBackendName);

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/EventManager.h"
#include "core/extensions/TimestampExtensions.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "progress/records/CloudRecords.h"
#include "progress/records/Progress.h"
#include "progress/records/RecordJson.h"
#include "progress/testing/CloudBackend.h"

namespace glimvale::testing {

class ProgressSyncContract : public CloudBackendTest {
protected:
    using SyncStatus = Progress::SyncStatus;

    // 2023-11-14T22:13:20Z, the last play of both copies unless a case says otherwise.
    static inline const Timestamp LastPlay{1'700'000'000, 0};

    // Both copies start as this record: level 10, theme 1 with interactions 1 and 2.
    static ProgressData Record() {
        ProgressData record(LastPlay);
        record.PlayerLevel = 10;
        record.LastPlayTimestamp = LastPlay;
        record.CurrentThemeData->ThemeIndex = 1;
        record.CurrentThemeData->CompletedInteractions = {1, 2};
        return record;
    }

    // The event is static and is given a pointer to this fixture, so the destructor has to
    // unsubscribe before the next test builds another one.
    ProgressSyncContract() {
        EventManager::OnProgressDataSyncedAfterLoginStatusChanged.Subscribe(
            this, &ProgressSyncContract::OnSyncedAfterLogin);
    }
    ~ProgressSyncContract() override {
        EventManager::OnProgressDataSyncedAfterLoginStatusChanged.Unsubscribe(
            this, &ProgressSyncContract::OnSyncedAfterLogin);
    }

    // A progress service over `record`, on this test's cloud.
    std::unique_ptr<Progress> MakeProgress(ProgressData record) {
        // The reload callback captures the fixture, so the service must not outlive the test. The
        // scene name arrives as a view and is copied into a string, since the view need not stay
        // valid after the call.
        auto made = std::make_unique<Progress>(std::move(record));
        made->SetCloudDependencies(authentication, [this](std::string_view scene) {
            reloadedScenes.emplace_back(scene);
        });
        return made;
    }

    // The player's progress and leaderboard documents share one key, the user id, and differ only
    // in collection.
    docdb::DocumentReference Document(const char* collection) const {
        return docdb::DocumentReference(collection, player.userId);
    }
    void StoreCloudCopy(const ProgressData& record) {
        Await(maintainer.SetAsync(Document("progress"), WriteRecordDocument(record)));
    }
    // Reads through the maintainer, so the result is not limited to what the player's own
    // connection sees. An absent document gives nullopt; one that does not read throws.
    std::optional<ProgressData> CloudCopy() {
        const docdb::DocumentSnapshot stored = Await(maintainer.GetAsync(Document("progress")));
        if (!stored.Exists())
            return std::nullopt;
        ProgressData record{Timestamp()};
        ReadRecordDocument(stored.Data(), record, "");
        return record;
    }

    // Gives each test a data directory of its own, so a local save from one test is not read by
    // the next.
    engine::TemporaryDataDirectory profile{"glimvale-sync"};
    std::vector<std::string> reloadedScenes;
    int syncedAfterLogin = 0;

private:
    void OnSyncedAfterLogin(const EventArgsBase&) { ++syncedAfterLogin; }
};

TEST_P(ProgressSyncContract, WithoutACloudCopyTheLocalRecordIsUploadedWithItsEntryWhenNamed) {
    for (const std::optional<std::string>& name : {std::optional<std::string>("Ada"),
                                                  std::optional<std::string>()}) {
        SCOPED_TRACE(name.value_or("no name"));
        // Both documents are deleted in each pass. Otherwise the unnamed pass would find the cloud
        // copy and the leaderboard entry left by the named one.
        Await(maintainer.DeleteAsync(Document("progress")));
        Await(maintainer.DeleteAsync(Document("leaderboard")));
        ProgressData record = Record();
        record.Username = name;
        auto progress = MakeProgress(record);

        EXPECT_EQ(Await(progress->SyncProgressWithFirestoreAsync()), SyncStatus::SyncedUsingLocal);
        const auto uploaded = CloudCopy();
        ASSERT_TRUE(uploaded);
        EXPECT_EQ(uploaded->PlayerLevel, 10);
        EXPECT_GT(uploaded->ModificationTimestamp.Seconds(), 0) << "set by the server";
        const docdb::DocumentSnapshot entry = Await(maintainer.GetAsync(Document("leaderboard")));
        // A record without a username is still uploaded as progress but must not create a
        // leaderboard entry.
        ASSERT_EQ(entry.Exists(), name.has_value());
        if (name) {
            LeaderboardData read;
            ReadRecordDocument(entry.Data(), read, "");
            EXPECT_EQ(read.UserID, player.userId);
            EXPECT_EQ(read.Username, "Ada");
            EXPECT_EQ(read.PlayerLevel, 10);
            EXPECT_EQ(read.LastLeaderboardPosition, 0);
        }
    }
}

TEST_P(ProgressSyncContract, TheMergeRuleDecidesWhichCopyWins) {
    struct Case {
        const char* name;
        std::function<void(ProgressData& cloud, ProgressData& local)> change;
        SyncStatus expected;
    };
    // Start and end are seconds from LastPlay, so bonus(10, 100) runs from 10 to 100 seconds after
    // it.
    const auto bonus = [](std::int64_t start, std::int64_t end) {
        return BonusData(Orvek::Extensions::AddSeconds(LastPlay, double(start)),
                         Orvek::Extensions::AddSeconds(LastPlay, double(end)));
    };
    // Both copies are equal before a case changes them, so the named difference alone decides.
    // When the rule finds no difference the local copy wins, as with interactions {2, 1} against
    // {1, 2}, which count as the same set.
    const Case cases[] = {
        {"cloud level 12, local 10", [](auto& cloud, auto&) { cloud.PlayerLevel = 12; },
         SyncStatus::SyncedUsingRemote},
        {"local level ahead", [](auto&, auto& local) { local.PlayerLevel = 12; },
         SyncStatus::SyncedUsingLocal},
        {"equal levels, the cloud played a second later",
         [](auto& cloud, auto&) { cloud.LastPlayTimestamp = Timestamp(1'700'000'001, 0); },
         SyncStatus::SyncedUsingRemote},
        {"the same interactions in another order",
         [](auto& cloud, auto&) { cloud.CurrentThemeData->CompletedInteractions = {2, 1}; },
         SyncStatus::SyncedUsingLocal},
        {"as many interactions, another one",
         [](auto& cloud, auto&) { cloud.CurrentThemeData->CompletedInteractions = {1, 3}; },
         SyncStatus::SyncedUsingRemote},
        {"a later theme on the device, fewer interactions",
         [](auto&, auto& local) {
             // The theme index counts before the number of interactions: theme 2 with none beats
             // theme 1 with two.
             local.CurrentThemeData->ThemeIndex = 2;
             local.CurrentThemeData->CompletedInteractions = {};
         },
         SyncStatus::SyncedUsingLocal},
        {"a cloud bonus that starts later, though the local one ends later",
         [&](auto& cloud, auto& local) {
             // The start is compared before the end: the cloud's 10 beats the local 0 although its
             // end, 100, is earlier than 200.
             cloud.InfiniteBombBoosterBonus = bonus(10, 100);
             local.InfiniteBombBoosterBonus = bonus(0, 200);
         },
         SyncStatus::SyncedUsingRemote},
        {"a cloud bonus that ends later",
         [&](auto& cloud, auto& local) {
             // With equal starts the end decides, 300 against 200. The next case shows that a
             // bonus held by the cloud alone does not make the cloud win.
             cloud.InfiniteLifeBonus = bonus(0, 300);
             local.InfiniteLifeBonus = bonus(0, 200);
         },
         SyncStatus::SyncedUsingRemote},
        {"unlimited lives on the cloud's side only",
         [&](auto& cloud, auto&) { cloud.InfiniteLifeBonus = bonus(0, 300); },
         SyncStatus::SyncedUsingLocal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressData cloud = Record();
        ProgressData local = Record();
        cloud.Gold = 111;  // tells the copies apart
        local.Gold = 222;
        // Applied after the gold is set. Gold plays no part in the decision: the cloud can win
        // with 111 against 222.
        c.change(cloud, local);
        StoreCloudCopy(cloud);
        auto progress = MakeProgress(local);

        EXPECT_EQ(Await(progress->SyncProgressWithFirestoreAsync()), c.expected);
        // Whichever side wins, its gold has to end up in three places: the running service, the
        // local save and the cloud document.
        const int winner = c.expected == SyncStatus::SyncedUsingRemote ? 111 : 222;
        EXPECT_EQ(progress->Gold(), winner);
        EXPECT_EQ(Progress::ReadLocalSave(LastPlay).Gold, winner) << "saved on the device";
        EXPECT_EQ(CloudCopy()->Gold, winner) << "the cloud copy";
    }
    EXPECT_TRUE(reloadedScenes.empty()) << "only a forced sync reloads the main menu";
}

TEST_P(ProgressSyncContract, AForcedSyncThatTheCloudWinsReloadsTheMainMenuAndSaysSo) {
    ProgressData cloud = Record();
    cloud.PlayerLevel = 12;
    StoreCloudCopy(cloud);
    // Taken before the sync, because any later write to the document would change its update time.
    // Equality afterwards shows that the winning cloud copy was not sent back.
    const auto before = Await(maintainer.GetAsync(Document("progress"))).UpdateTime();
    auto progress = MakeProgress(Record());

    EXPECT_EQ(Await(progress->ForceSyncProgressWithFirestoreAsync()),
              SyncStatus::SyncedUsingRemote);
    EXPECT_EQ(progress->PlayerLevel(), 12);
    EXPECT_EQ(Progress::ReadLocalSave(LastPlay).PlayerLevel, 12);
    EXPECT_EQ(Await(maintainer.GetAsync(Document("progress"))).UpdateTime(), before)
        << "nothing is uploaded";
    EXPECT_EQ(reloadedScenes, std::vector<std::string>{"Main Menu"});
    EXPECT_EQ(syncedAfterLogin, 1);

    // The local copy winning is no reason to reload.
    EXPECT_EQ(Await(progress->ForceSyncProgressWithFirestoreAsync()), SyncStatus::SyncedUsingLocal);
    EXPECT_EQ(reloadedScenes.size(), 1u);
    EXPECT_EQ(syncedAfterLogin, 1);
}

TEST_P(ProgressSyncContract, OfflineSignedOutOrCachedNothingIsExchangedButTheDeviceKeepsIt) {
    ProgressData cloud = Record();
    cloud.PlayerLevel = 12;
    StoreCloudCopy(cloud);
    ProgressData local = Record();
    local.Gold = 222;
    auto progress = MakeProgress(local);

    // No exchange is possible without a user, yet the sync still has to save the local record, and
    // the cloud's level 12 must not be taken over.
    authentication.user = nullptr;
    EXPECT_EQ(Await(progress->SyncProgressWithFirestoreAsync()), SyncStatus::NotSynced);
    EXPECT_EQ(Progress::ReadLocalSave(LastPlay).Gold, 222) << "saved on the device";
    authentication.user = std::make_shared<const CloudUser>(player.userId, "Ada");
    // A user is present again, but until authentication is initialised the sync has to hold back
    // just the same.
    authentication.authenticationInitialized = false;
    EXPECT_EQ(Await(progress->SyncProgressWithFirestoreAsync()), SyncStatus::NotSynced);
    authentication.authenticationInitialized = true;

    // The signed-out checks above run on every backend; only the cache part below needs a server
    // that can go away.
    if (!stores.setServerReachable)
        GTEST_SKIP() << "the store is its own server: no read comes from a cache";
    // The player's cache saw the cloud copy; then the server goes away.
    EXPECT_EQ(Await(progress->SyncProgressWithFirestoreAsync()), SyncStatus::SyncedUsingRemote);
    // Changes the device's gold after the sync, so the running service differs from the cached
    // cloud copy. If the cache were treated as the cloud's answer, either 333 would be lost or an
    // upload would be attempted.
    progress->SetGold(333);
    stores.setServerReachable(false);
    EXPECT_EQ(Await(progress->SyncProgressWithFirestoreAsync()), SyncStatus::NotSynced);
    EXPECT_EQ(progress->Gold(), 333) << "no replacement";
    EXPECT_EQ(progress->PlayerLevel(), 12);
    stores.setServerReachable(true);
    EXPECT_EQ(CloudCopy()->Gold, Record().Gold) << "no upload";
}

// Plays as the game makes them, with the server killed and brought back at seeded points of
// them: the start's forced synchronisation, the level's start charged as a loss and
// synchronised, the win booked and synchronised, and the game left at once without waiting
// for any of them. Every play that ended is in the device's progress at the next start, and
// once the server is back the next synchronisation takes all of it there.
TEST_P(ProgressSyncContract, PlaysEndedWhileTheServerIsAwayAreKeptAndReachItOnceItIsBack) {
    // An empty function converts to false, which is how a backend says that it has no separate
    // server.
    if (!stores.setServerReachable)
        GTEST_SKIP() << "the store is its own server: it never goes away";
    constexpr int Plays = 8;
    constexpr int PointsAPlay = 3;
    // The fixed seed repeats the same points on each run with one standard library.
    // std::uniform_int_distribution may map the same seed to other values in another.
    std::mt19937 seeded(35);
    const auto draw = [&](int most) { return std::uniform_int_distribution<int>(0, most)(seeded); };
    // Two outages: the server is killed at one point and back at a later one, twice.
    const int firstKill = draw(5);
    // Adding 1 to each draw keeps the points distinct and in order. At most they are 5, 11 and 17,
    // below the 24 points of the run, so both kills and the first return fall within the plays.
    // The second outage lasts until the server is brought back after the loop.
    const int firstReturn = firstKill + 1 + draw(5);
    const int secondKill = firstReturn + 1 + draw(5);
    int point = 0;
    // Lets a seeded number of the database's answers reach the game, then kills the server or
    // brings it back when the point is one of those.
    const auto atAPoint = [&] {
        // Between zero and three waits, each bounded at 50 ms so that an absent answer cannot hang
        // the test. Syncs are thus cut off at different stages, some before any reply was handled.
        for (int answers = draw(3); answers > 0; --answers) {
            harness.main.dispatcher.WaitForPosted(std::chrono::milliseconds(50));
            harness.main.dispatcher.Pump();
        }
        if (point == firstKill || point == secondKill)
            stores.setServerReachable(false);
        if (point == firstReturn)
            stores.setServerReachable(true);
        ++point;
    };
    // Cloud and device start equal, and the local save has to exist before the first pass reads
    // it.
    StoreCloudCopy(Record());
    MakeProgress(Record())->SaveProgressDataLocally();

    for (int play = 0; play < Plays; ++play) {
        SCOPED_TRACE("play " + std::to_string(play));
        // Each pass starts from the local save alone, as a restarted game would. Play 3, for
        // example, has to find level 13: the base 10 plus three wins.
        const ProgressData started = Progress::ReadLocalSave(LastPlay);
        ASSERT_EQ(started.PlayerLevel, Record().PlayerLevel + play) << "the last play was lost";
        ASSERT_EQ(started.Life, Record().Life);
        auto progress = MakeProgress(started);
        // Not awaited, so its answer may arrive after the changes below. A cloud copy that is
        // behind must not overwrite them.
        const auto startSync = progress->ForceSyncProgressWithFirestoreAsync();
        atAPoint();
        progress->SetLife(progress->Life() - 1);
        progress->SetConsecutiveFailCount(progress->ConsecutiveFailCount() + 1);
        progress->SyncProgressWithFirestoreAsyncFireAndForget();
        atAPoint();
        // Undoes the loss charged at the start, so Life ends where it began and the next pass can
        // compare it with the base record.
        progress->SetLife(progress->Life() + 1);
        progress->SetConsecutiveFailCount(0);
        progress->SetPlayerLevel(progress->PlayerLevel() + 1);
        progress->SetGold(progress->Gold() + 28);
        // Moves the last play 60 seconds on per play, so a later record is also newer by time and
        // not just by level.
        progress->SetLastPlay(Orvek::Extensions::AddSeconds(LastPlay, 60.0 * (play + 1)));
        progress->SyncProgressWithFirestoreAsyncFireAndForget();
        // The service is destroyed right after this, possibly with syncs unfinished. The win
        // therefore has to be on the device without depending on the database's answer.
        atAPoint();
    }
    // The ranges drawn above rely on 24 points, so a change to the calls in the loop has to be
    // matched in PointsAPlay.
    ASSERT_EQ(point, Plays * PointsAPlay);

    stores.setServerReachable(true);
    const ProgressData kept = Progress::ReadLocalSave(LastPlay);
    EXPECT_EQ(kept.PlayerLevel, Record().PlayerLevel + Plays);
    EXPECT_EQ(kept.Gold, Record().Gold + 28 * Plays);
    EXPECT_EQ(kept.ConsecutiveFailCount, 0);
    auto progress = MakeProgress(kept);
    // The device is at level 18 with 224 gold more than the base. The cloud may be behind or
    // already equal; the local copy wins in both cases, so the status does not depend on where the
    // outages fell.
    EXPECT_EQ(Await(progress->ForceSyncProgressWithFirestoreAsync()), SyncStatus::SyncedUsingLocal);
    const std::optional<ProgressData> cloud = CloudCopy();
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->PlayerLevel, kept.PlayerLevel);
    EXPECT_EQ(cloud->Gold, kept.Gold);
    EXPECT_EQ(cloud->LastPlayTimestamp, kept.LastPlayTimestamp);
}

TEST_P(ProgressSyncContract, ASecondSyncDuringASlowOneAnswersPendingAndAForcedOneWaits) {
    auto progress = MakeProgress(Record());
    // The stub holds a pointer to this local source, so it has to be cleared before the test
    // returns.
    async::TaskCompletionSource<bool> slowCheck;
    authentication.heldAccessCheck = &slowCheck;
    // The order matters: the first sync takes the lock and stops at the held access check, and the
    // other two then queue behind it.
    const auto first = progress->SyncProgressWithFirestoreAsync();
    const auto second = progress->SyncProgressWithFirestoreAsync();
    const auto forced = progress->ForceSyncProgressWithFirestoreAsync();
    // One full wait limit is enough for the plain sync to give up with Pending. The forced one is
    // still waiting after three more.
    harness.main.Advance(Progress::SyncLockWaitLimit);
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_EQ(second.Result(), SyncStatus::Pending);
    harness.main.Advance(Progress::SyncLockWaitLimit * 3);
    EXPECT_FALSE(forced.IsCompleted()) << "a forced sync waits as long as it takes";

    // Cleared before the release, so that the forced sync, which gets its turn once the first is
    // done, does not run into the held check itself.
    authentication.heldAccessCheck = nullptr;
    slowCheck.TrySetResult(true);
    EXPECT_EQ(Await(first), SyncStatus::SyncedUsingLocal);
    EXPECT_EQ(Await(forced), SyncStatus::SyncedUsingLocal);
}

TEST_P(ProgressSyncContract, ACloudCopyThatDoesNotReadFailsTheSyncAndFreesTheLock) {
    // A string where the level's number belongs, so reading the record throws.
    Await(maintainer.SetAsync(Document("progress"), {{"PlayerLevel", "twelve"}}));
    auto progress = MakeProgress(Record());
    EXPECT_THROW(Await(progress->SyncProgressWithFirestoreAsync()), StoredRecordError);
    EXPECT_EQ(progress->PlayerLevel(), 10);

    // With the bad document gone the same service has to sync again. A lock still held from the
    // failed attempt would give Pending here instead.
    Await(maintainer.DeleteAsync(Document("progress")));
    EXPECT_EQ(Await(progress->SyncProgressWithFirestoreAsync()), SyncStatus::SyncedUsingLocal);
}

TEST_P(ProgressSyncContract, ANewSignedInUserIsRecordedAndForcesASync) {
    auto progress = MakeProgress(Record());
    authentication.authenticationInitialized = false;  // no start-up sync to wait for
    progress->Initialize();
    authentication.authenticationInitialized = true;
    // The new user comes first and the previous one second. The id has to be recorded before this
    // call returns, since nothing is pumped before the next check.
    EventManager::UserLoginStatusChanged(authentication.user, nullptr);
    EXPECT_EQ(progress->UserID(), player.userId);
    // The handler starts the sync without handing back a task, so the test pumps until a forced
    // status appears.
    ASSERT_TRUE(harness.main.PumpUntil([&] { return progress->LastForcedSyncStatus().has_value(); }));
    EXPECT_EQ(progress->LastForcedSyncStatus(), SyncStatus::SyncedUsingLocal);
    EXPECT_EQ(CloudCopy()->UserID, player.userId);

    // Signed out: recorded, and the sync it forces exchanges nothing.
    const auto signedOut = std::exchange(authentication.user, nullptr);
    EventManager::UserLoginStatusChanged(nullptr, signedOut);
    EXPECT_EQ(progress->UserID(), std::nullopt);
    // Checked without pumping: with nobody signed in the sync has to finish within the event call
    // and replace the earlier SyncedUsingLocal.
    EXPECT_EQ(progress->LastForcedSyncStatus(), SyncStatus::NotSynced);
    progress->Dispose();
}

}  // namespace glimvale::testing
