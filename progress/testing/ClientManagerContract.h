/*
 * Parameterised tests that drive a ClientManager as the signed-in player and check the stored
 * documents through a second connection, the maintainer, to the same database. The maintainer also
 * writes what the player's client does not, such as other players' leaderboard entries and
 * malformed assets. Each test awaits a write before the read that depends on it. The signed-in
 * user, the device type and the last move are inputs the tests change between calls.
 */
#pragma once

// What the cloud client must do on every backend the game runs on. Include this in exactly
// one test file of a test binary and instantiate it:
//
//     INSTANTIATE_TEST_SUITE_P(Stores, ClientManagerContract,
//                              ::testing::Values(EmbeddedCloudBackend()), CloudBackendName);

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/level/LevelLibrary.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "progress/cloud/ClientManager.h"
#include "progress/records/RecordJson.h"
#include "progress/testing/CloudBackend.h"

namespace glimvale::testing {

class ClientManagerContract : public CloudBackendTest {
protected:
    // The lambda reads lastMove when the client calls it, not when it is built, so a test can
    // change the text between uploads. lastMove is constructed after client, so the callback may
    // run only once the fixture is complete.
    ClientManager client{authentication, [this] { return lastMove; }};
    std::string lastMove;

    // Throws std::out_of_range through at() if the main library holds too few levels.
    static std::shared_ptr<const LevelFormat> ShippedLevel(std::size_t index) {
        return engine::Resources::Load<LevelLibrary>(LevelLibrary::MainResourceName)
            ->levelList.at(index);
    }
};

TEST_P(ClientManagerContract, TheLeaderboardListsTheHighestLevelsFirstUpToTheLimit) {
    // The levels are distinct and stored out of order, so only sorting by level gives the expected
    // lists.
    const std::vector<std::pair<std::string, int>> entries = {
        {"ann", 7}, {"bob", 12}, {"cyd", 3}, {"dee", 9}};
    for (const auto& [userId, level] : entries) {
        LeaderboardData entry;
        entry.UserID = userId;
        entry.Username = userId + " the player";
        entry.PlayerLevel = level;
        Await(maintainer.SetAsync(docdb::DocumentReference("leaderboard", userId),
                                  WriteRecordDocument(entry)));
    }
    // Progress documents carry PlayerLevel too, and are no part of the leaderboard.
    Await(maintainer.SetAsync(docdb::DocumentReference("progress", "bob"),
                              nlohmann::json{{"PlayerLevel", 99}}));

    // A limit of 10 exceeds the four entries and returns all of them; a limit of 2 keeps only
    // levels 12 and 9. If bob's progress document were counted, its level 99 would add a fifth
    // row.
    struct Case {
        int limit;
        std::vector<std::string> userIds;
    };
    for (const Case& c : {Case{10, {"bob", "dee", "ann", "cyd"}}, Case{2, {"bob", "dee"}}}) {
        std::vector<std::string> userIds;
        for (const LeaderboardData& entry : Await(client.RetrieveTopPlayersAsync(c.limit))) {
            userIds.push_back(entry.UserID.value_or("?"));
            EXPECT_EQ(entry.Username, entry.UserID.value_or("?") + " the player");
        }
        EXPECT_EQ(userIds, c.userIds) << "limit " << c.limit;
    }
}

TEST_P(ClientManagerContract, APurchaseReadsBackByItsTransactionAndAnUnknownOneIsNone) {
    EXPECT_FALSE(Await(client.RetrievePurchaseDetailsFromFirestoreAsync("t-404", nullptr)));

    // The timestamps are left unset here, so the positive value read back below has to come from
    // the write.
    PurchaseDetails purchase;
    purchase.UserId = player.userId;
    purchase.ProductId = "gold_pack_small";
    purchase.TransactionId = "t-7";
    purchase.Receipt = "receipt text";
    // The purchase flow's order: look up, and write only what is not there yet.
    Await(client.RunInTransactionAsync([&](docdb::Transaction& transaction) -> async::Task<void> {
        // The coroutine uses purchase and client by reference across its suspensions. That holds
        // because Await keeps this statement, and with it the lambda and the locals, alive until
        // the transaction ends.
        const auto found = co_await client.RetrievePurchaseDetailsFromFirestoreAsync(
            "t-7", &transaction);
        EXPECT_FALSE(found);
        co_await client.SavePurchaseDetailsToFirestoreAsync(purchase, &transaction);
    }));

    const auto read = Await(client.RetrievePurchaseDetailsFromFirestoreAsync("t-7", nullptr));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->UserId, player.userId);
    EXPECT_EQ(read->ProductId, "gold_pack_small");
    EXPECT_EQ(read->Receipt, "receipt text");
    EXPECT_GT(read->Timestamp.Seconds(), 0) << "the server sets the purchase's time";
    EXPECT_EQ(read->Timestamp, read->ModificationTimestamp);
}

TEST_P(ClientManagerContract, PlayRecordsOfADesktopGoToTheirOwnCollection) {
    struct Case {
        engine::DeviceType device;
        const char* collection;
        const char* other;
    };
    // The collection name doubles as LevelID, so each document says where it belongs. The handheld
    // pass expects exactly one document in "plays"; had the desktop pass written there as well, it
    // would find two.
    const Case cases[] = {{engine::DeviceType::Desktop, "plays_from_desktop", "plays"},
                          {engine::DeviceType::Handheld, "plays", "plays_from_desktop"}};
    for (const Case& c : cases) {
        engine::SystemInfo::SetDeviceType(c.device);
        LevelAttemptData attempt;
        attempt.LevelID = c.collection;
        attempt.PlayerID = player.deviceId;
        attempt.TasksLeft = {{"BluePiece", 3}};
        Await(client.SendPlayDataToFirestoreAsync(attempt, nullptr));
        const docdb::QuerySnapshot plays = Await(maintainer.GetAsync(docdb::Query(c.collection)));
        ASSERT_EQ(plays.size(), 1u) << c.collection;
        EXPECT_EQ(plays.documents[0].Data()["LevelID"], c.collection);
        EXPECT_EQ(plays.documents[0].Data()["TasksLeft"]["BluePiece"], 3);
        // The attempt never sets this count, so the check shows that a default is stored as 0 and
        // not left out.
        EXPECT_EQ(plays.documents[0].Data()["LongLingExplosionCount"], 0);
    }
    // The device type is static and outlives the test, so it is left at Desktop for whatever runs
    // next.
    engine::SystemInfo::SetDeviceType(engine::DeviceType::Desktop);
}

TEST_P(ClientManagerContract, TheSessionRecordReplacesTheSignedInPlayersDocument) {
    const docdb::DocumentReference stored("sessions", player.userId);
    // The second record has to replace the first whole. Adding them up would give 3 played and 1
    // passed, and skipping zero values would keep the old 1 passed; the expected result is 2 and
    // 0.
    for (int played : {1, 2}) {
        SessionData session;
        session.LevelsPlayed = played;
        session.LevelsPassed = played == 1 ? 1 : 0;
        Await(client.RunInTransactionAsync([&](docdb::Transaction& t) -> async::Task<void> {
            co_await client.SendSessionDataToFirestoreAsync(session, &t);
        }));
    }
    SessionData read;
    ReadRecordDocument(Await(maintainer.GetAsync(stored)).Data(), read, "");
    EXPECT_EQ(read.LevelsPlayed, 2);
    EXPECT_EQ(read.LevelsPassed, 0);

    // The document is keyed by the signed-in user, so without one the call has to fail with an
    // error and not return quietly.
    authentication.user = nullptr;
    EXPECT_EQ(harness.FailureOf(client.SendSessionDataToFirestoreAsync(SessionData{}, nullptr)),
              docdb::ErrorCode::PermissionDenied);
}

TEST_P(ClientManagerContract, LevelAssetsListUnderTheirIdentifiersAndABadOneFailsAlone) {
    const auto first = ShippedLevel(0);
    const auto second = ShippedLevel(1);
    lastMove = "Used hit single tile power up at (2, 3)";
    const docdb::DocumentReference firstId =
        Await(client.UploadLevelAssetAsync(*first, "stuck after a shuffle", first->name));
    lastMove.clear();
    const docdb::DocumentReference secondId =
        Await(client.UploadLevelAssetAsync(*second, "", second->name));
    const docdb::CollectionReference assets("assets");
    // Two documents that cannot become levels: one whose data does not parse, one with no data
    // field. Neither may keep the two good assets from being listed.
    const auto broken = Await(
        maintainer.AddAsync(assets, {{"assetID", "assets"}, {"data", "not an asset at all"}}));
    const auto empty = Await(maintainer.AddAsync(assets, {{"assetID", "assets"}}));

    engine::LogCapture log;
    const std::map<std::string, LevelDump> listed = Await(client.GetAssetList());
    ASSERT_EQ(listed.size(), 2u);
    const LevelDump& dump = listed.at(firstId.Id());
    EXPECT_EQ(dump.LevelFormat.ToJson(), first->ToJson());
    EXPECT_EQ(dump.LevelName, first->name);
    EXPECT_EQ(dump.Description, "stuck after a shuffle");
    EXPECT_EQ(dump.LastMove, "Used hit single tile power up at (2, 3)");
    EXPECT_EQ(dump.DeviceName, engine::SystemInfo::deviceName());
    EXPECT_GT(dump.Time.Seconds(), 0);
    EXPECT_EQ(listed.at(secondId.Id()).LastMove, "");
    const auto warnings = log.Messages(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    // The warnings may come in either order, so each refused path is looked for in both.
    for (const auto& refused : {broken, empty})
        EXPECT_TRUE(warnings[0].find(refused.Path()) != std::string::npos ||
                    warnings[1].find(refused.Path()) != std::string::npos)
            << refused.Path();

    for (const auto& id : {firstId, secondId}) {
        // An empty last move is stored as null but listed as an empty string. The json is const,
        // so operator[] needs the key to be present: null has to be written, not omitted.
        const nlohmann::json stored = Await(maintainer.GetAsync(id)).Data();
        EXPECT_EQ(stored["assetID"], "assets");
        EXPECT_EQ(stored["lastMove"].is_null(), id == secondId);
    }
    EXPECT_EQ(Await(client.DownloadAsset(secondId.Id())).ToJson(), second->ToJson());
    // The error has to name the document's path. An exception of another type is not caught here
    // and fails the test.
    try {
        Await(client.DownloadAsset("missing"));
        ADD_FAILURE() << "a missing asset downloaded";
    } catch (const LevelAssetError& error) {
        EXPECT_NE(std::string(error.what()).find("assets/missing"), std::string::npos)
            << error.what();
    }
}

}  // namespace glimvale::testing
