/*
 * Runs a database over the cached store, with a second SQLite store behind a switch playing the
 * server. Each test first fills the stores while the server answers, then cuts it off with
 * SetReachable(false) and checks which values, flags and error codes come back.
 */
#include "platform/services/docdb/CachedDocumentStore.h"

#include <gtest/gtest.h>

#include "platform/services/docdb/testing/DatabaseHarness.h"
#include "platform/services/docdb/testing/SwitchableDocumentStore.h"
#include "platform/services/docdb/testing/TemporaryFolder.h"

namespace docdb {
namespace {

class CachedDocumentStoreTest : public ::testing::Test {
protected:
    DocumentDatabase& Open() {
        SqliteStoreOptions serverOptions = LeaderboardIndex();
        serverOptions.clock = harness.ServerClock();
        serverFile = std::make_shared<SqliteDocumentStore>(folder / "server.db", serverOptions);
        auto switchable = std::make_unique<testing::SwitchableDocumentStore>(serverFile);
        // The pointer is taken before the store is moved into the cached store, which owns it from
        // then on; the tests use it only to work the switch.
        server = switchable.get();
        return harness.Open(std::make_unique<CachedDocumentStore>(
            std::move(switchable), folder / "cache.db", LeaderboardIndex()));
    }

    // Server and cache get the same ordered field because the same query runs against both.
    static SqliteStoreOptions LeaderboardIndex() {
        SqliteStoreOptions options;
        options.orderedFields = {"PlayerLevel"};
        return options;
    }

    template <class T>
    T Await(const async::Task<T>& task) {
        return harness.Await(task);
    }

    testing::TemporaryFolder folder;
    testing::DatabaseHarness harness;
    std::shared_ptr<SqliteDocumentStore> serverFile;  // what the server holds
    testing::SwitchableDocumentStore* server = nullptr;
    // Members are initialised in the order they are declared, and Open() uses or sets the four
    // above. Placed higher, `server` would be reset to null after Open() had filled it.
    DocumentDatabase& database = Open();
    const DocumentReference progress{"progress", "p1"};
};

TEST_F(CachedDocumentStoreTest, ACacheOnlyReadAndADocumentNeverReadBehaveAsTheSourceSays) {
    Await(database.SetAsync(progress, {{"PlayerLevel", 10}}));
    // The document was never read before this: the commit alone put it into the cache.
    EXPECT_TRUE(Await(database.GetAsync(progress, Source::Cache)).IsFromCache());
    server->SetReachable(false);
    EXPECT_EQ(harness.FailureOf(database.GetAsync(DocumentReference("progress", "never-read"))),
              ErrorCode::Unavailable);
}

TEST_F(CachedDocumentStoreTest, WithTheServerAwayQueriesAnswerFromWhatWasCached) {
    for (const auto& [id, level] : {std::pair{"ann", 3}, {"bob", 9}, {"cyd", 5}})
        Await(database.SetAsync(DocumentReference("leaderboard", id), {{"PlayerLevel", level}}));
    // No query ran while the server was up, so the answer rests on the three cached writes. Levels
    // 3, 9 and 5 in descending order give bob, cyd, ann, and the limit of 2 drops ann.
    const Query top = Query("leaderboard").OrderBy("PlayerLevel", Direction::Descending).Limit(2);
    server->SetReachable(false);

    const QuerySnapshot cached = Await(database.GetAsync(top));
    EXPECT_TRUE(cached.fromCache);
    ASSERT_EQ(cached.size(), 2u);
    EXPECT_EQ(cached.documents[0].Id(), "bob");
    EXPECT_TRUE(cached.documents[0].IsFromCache());
    EXPECT_EQ(cached.documents[1].Id(), "cyd");
    EXPECT_EQ(harness.FailureOf(database.GetAsync(top, Source::Server)), ErrorCode::Unavailable);
}

TEST_F(CachedDocumentStoreTest, WithTheServerAwayWritesAndTransactionsFailAndKeepNothing) {
    Await(database.SetAsync(progress, {{"PlayerLevel", 10}}));
    server->SetReachable(false);

    EXPECT_EQ(harness.FailureOf(database.SetAsync(progress, {{"PlayerLevel", 11}})),
              ErrorCode::Unavailable);
    // The cache holds the document, yet the transaction fails: its reads accept the server only.
    EXPECT_EQ(harness.FailureOf(
                  database.RunTransactionAsync<void>([&](Transaction& t) -> async::Task<void> {
                      co_await t.GetAsync(progress);
                      t.Delete(progress);
                  })),
              ErrorCode::Unavailable);
    EXPECT_EQ(Await(database.GetAsync(progress)).Data()["PlayerLevel"], 10);
    // The first read was answered by the cache, this one by the server; 10 from both shows that
    // neither took the 11 or the deletion.
    server->SetReachable(true);
    EXPECT_EQ(Await(database.GetAsync(progress)).Data()["PlayerLevel"], 10);
}

TEST_F(CachedDocumentStoreTest, AServerTimeReadsAsAbsentUntilTheServerIsReadAgain) {
    Await(database.SetAsync(progress, {{"ModificationTimestamp", ServerTimestamp()}}));
    server->SetReachable(false);
    const DocumentSnapshot pending = Await(database.GetAsync(progress));
    EXPECT_TRUE(pending.IsFromCache());
    EXPECT_TRUE(pending.Data()["ModificationTimestamp"].is_null());

    server->SetReachable(true);
    // The server store runs on the harness's clock, so the time it wrote can be worked out here.
    const Time written{harness.serverSeconds.load(), 0};
    EXPECT_EQ(ReadTime(Await(database.GetAsync(progress)).Data()["ModificationTimestamp"]),
              written);
    // The read just above replaced the placeholder in the cache by the written time, which now
    // outlasts a second outage.
    server->SetReachable(false);
    EXPECT_EQ(ReadTime(Await(database.GetAsync(progress)).Data()["ModificationTimestamp"]),
              written);
}

TEST_F(CachedDocumentStoreTest, ADocumentGoneFromTheServerLeavesTheCache) {
    const DocumentReference session("sessions", "p1");
    for (const DocumentReference& document : {progress, session})
        Await(database.SetAsync(document, {{"PlayerLevel", 10}}));
    Await(database.DeleteAsync(session));
    // Written straight into the server's file, this deletion bypasses the cache, which learns of
    // it only through the read that follows. The session was deleted through the database, so its
    // commit already told the cache.
    const Write otherDevice{progress, std::nullopt};
    serverFile->Commit({}, std::span(&otherDevice, 1));  // the database's worker is idle
    EXPECT_FALSE(Await(database.GetAsync(progress)).Exists());

    server->SetReachable(false);
    EXPECT_EQ(harness.FailureOf(database.GetAsync(progress)), ErrorCode::Unavailable);
    EXPECT_EQ(harness.FailureOf(database.GetAsync(session)), ErrorCode::Unavailable);
}

}  // namespace
}  // namespace docdb
