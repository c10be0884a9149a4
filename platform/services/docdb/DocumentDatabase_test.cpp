/*
 * Runs the shared store contract against two set-ups, the embedded SQLite store and a device cache
 * in front of a server that can be switched off, and then tests the checks made around them. The
 * Make functions build a store in a folder the test supplies, and the harness opens a database on
 * it, awaits its tasks and gives the error code of those that fail. The fixture's tests look both
 * at the refusal and, where a write was tried, at the store afterwards. The last test needs no
 * database: it covers the text form of times.
 */
#include "platform/services/docdb/DocumentDatabase.h"

#include <gtest/gtest.h>

#include "platform/services/docdb/CachedDocumentStore.h"
#include "platform/services/docdb/SqliteDocumentStore.h"
#include "platform/services/docdb/testing/DocumentStoreContract.h"
#include "platform/services/docdb/testing/SwitchableDocumentStore.h"

namespace docdb {
namespace {

using testing::Backend;
using testing::DatabaseHarness;
using testing::DocumentStoreContract;

SqliteStoreOptions LeaderboardOptions(std::function<Time()> clock) {
    SqliteStoreOptions options;
    options.orderedFields = {"PlayerLevel"};
    options.clock = std::move(clock);
    return options;
}

std::unique_ptr<IDocumentStore> MakeEmbeddedStore(const std::filesystem::path& folder,
                                                  std::function<Time()> clock) {
    return std::make_unique<SqliteDocumentStore>(folder / "documents.db",
                                                 LeaderboardOptions(std::move(clock)));
}

testing::MadeStore MakeEmbedded(const std::filesystem::path& folder, std::function<Time()> clock) {
    // No switch comes with this store, as there is no server to cut off.
    return {MakeEmbeddedStore(folder, std::move(clock)), {}};
}

// The contract's clock goes to the server's store, while the cache runs on Time::Now. Server and
// cache keep separate files in the same folder.
testing::MadeStore MakeCached(const std::filesystem::path& folder, std::function<Time()> clock) {
    auto server =
        std::make_unique<testing::SwitchableDocumentStore>(std::make_shared<SqliteDocumentStore>(
            folder / "server.db", LeaderboardOptions(std::move(clock))));
    // Taken before the move, which hands over ownership but leaves the object where it is. The
    // switch returned below therefore works only as long as the cached store lives.
    auto* serverSwitch = server.get();
    return {std::make_unique<CachedDocumentStore>(std::move(server), folder / "cache.db",
                                                  LeaderboardOptions(&Time::Now)),
            [serverSwitch](bool reachable) { serverSwitch->SetReachable(reachable); }};
}

INSTANTIATE_TEST_SUITE_P(Stores, DocumentStoreContract,
                         ::testing::Values(Backend{"Embedded", MakeEmbedded},
                                           Backend{"Cached", MakeCached}),
                         testing::BackendName);

// What the database checks before a store sees anything.
class DocumentDatabaseChecks : public ::testing::Test {
protected:
    // The order matters: each member is built from the ones above it, and destruction runs
    // backwards, so the harness is gone before the folder is.
    testing::TemporaryFolder folder;
    DatabaseHarness harness;
    DocumentDatabase& database = harness.Open(MakeEmbeddedStore(folder.Path(), &Time::Now));
};

TEST_F(DocumentDatabaseChecks, UnusableNamesAreRefusedWithTheirReason) {
    struct Case {
        std::string collection, id, reason;
    };
    const Case cases[] = {
        {"progress/x", "a", "collection name 'progress/x': it contains \"/\""},
        {"progress", "", "document identifier '': it is empty"},
        {"", "a", "collection name '': it is empty"},
        {"progress", std::string(1501, 'a'), "it is longer than 1500 bytes"},
    };
    for (const Case& c : cases) {
        try {
            DocumentReference(c.collection, c.id);
            // Reached only when the constructor did not throw. The identifier is cut to ten
            // characters to keep the 1501-byte case out of the output.
            ADD_FAILURE() << "accepted " << c.collection << "/" << c.id.substr(0, 10);
        } catch (const DocumentDatabaseError& error) {
            EXPECT_EQ(error.Code(), ErrorCode::InvalidArgument);
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
    // The other side of the limit: 1500 bytes pass where 1501 were refused above. The ordering
    // field is checked as well, by OrderBy itself, before a store is involved.
    EXPECT_NO_THROW(DocumentReference("progress", std::string(1500, 'a')));
    EXPECT_THROW(Query("leaderboard").OrderBy("PlayerLevel') --"), DocumentDatabaseError);
}

TEST_F(DocumentDatabaseChecks, DocumentsThatAreTooLargeOrNotObjectsAreRefusedAndNotWritten) {
    const DocumentReference asset("assets", "level-1");
    // {"data":"..."} is 11 bytes around the text.
    const nlohmann::json largest = {{"data", std::string(MaxDocumentBytes - 11, 'x')}};
    // One byte over: 11 bytes of frame and MaxDocumentBytes - 10 of text make MaxDocumentBytes +
    // 1.
    const nlohmann::json tooLarge = {{"data", std::string(MaxDocumentBytes - 10, 'x')}};

    EXPECT_EQ(harness.FailureOf(database.SetAsync(asset, tooLarge)), ErrorCode::InvalidArgument);
    EXPECT_EQ(harness.FailureOf(database.SetAsync(asset, nlohmann::json::array({1, 2}))),
              ErrorCode::InvalidArgument);
    // The byte 0xff never occurs in UTF-8, so these fields have no JSON text to store, although
    // they are an object.
    EXPECT_EQ(harness.FailureOf(database.SetAsync(asset, {{"name", "\xff\xfe"}})),
              ErrorCode::InvalidArgument);
    // None of the three refusals may leave a document behind; the largest allowed one must then
    // come back unchanged.
    EXPECT_FALSE(harness.Await(database.GetAsync(asset)).Exists());

    harness.Await(database.SetAsync(asset, largest));
    EXPECT_EQ(harness.Await(database.GetAsync(asset)).Data(), largest);
}

TEST_F(DocumentDatabaseChecks, ATransactionReadsEverythingBeforeItWrites) {
    const auto transaction =
        database.RunTransactionAsync<void>([](Transaction& t) -> async::Task<void> {
            // This write is collected without complaint; the read after it is what fails the body,
            // and the collected write must then be dropped.
            t.Set(DocumentReference("sessions", "a"), testing::OneField("LevelsPlayed", 1));
            co_await t.GetAsync(DocumentReference("progress", "a"));
        });
    EXPECT_EQ(harness.FailureOf(transaction), ErrorCode::InvalidArgument);
    EXPECT_FALSE(harness.Await(database.GetAsync(DocumentReference("sessions", "a"))).Exists());
}

TEST_F(DocumentDatabaseChecks, ATransactionsWritesMayBeIssuedFromAWorkerThread) {
    const DocumentReference session("sessions", "player-1");
    async::ThreadPool workers(2);
    harness.Await(database.RunTransactionAsync<void>([&](Transaction& t) -> async::Task<void> {
        co_await t.GetAsync(session);
        // Awaiting the worker keeps the body from ending, and so the commit from starting, before
        // Set has added its write.
        co_await workers.Run([&] { t.Set(session, testing::OneField("LevelsPlayed", 2)); });
    }));
    EXPECT_EQ(harness.Await(database.GetAsync(session)).Data()["LevelsPlayed"], 2);
}

TEST(DocumentValues, TimesKeepTheirNanosecondsAndSortAsTextInTimeOrder) {
    // In ascending order, as each is compared with the one before. They cover the epoch itself, a
    // full nine-digit fraction, a leap day and a fraction with leading zeros.
    const Time times[] = {{0, 0}, {1, 999'999'999}, {951'782'400, 1}, {1'700'000'000, 500}};
    for (std::size_t i = 0; i < std::size(times); ++i) {
        EXPECT_EQ(ParseTime(FormatTime(times[i])), times[i]) << FormatTime(times[i]);
        if (i > 0) {
            EXPECT_LT(FormatTime(times[i - 1]), FormatTime(times[i]));
        }
    }
    EXPECT_EQ(FormatTime({951'782'400, 1}), "2000-02-29T00:00:00.000000001Z");
    // In turn: a day that February lacks, a missing fraction, a space in place of the T, and no
    // time at all.
    for (std::string_view bad : {"2000-02-30T00:00:00.000000000Z", "2000-02-29T00:00:00Z",
                                 "2000-02-29 00:00:00.000000000Z", "x"})
        EXPECT_FALSE(ParseTime(bad).has_value()) << bad;
    // Null and a placeholder the server has not filled yet count as "no time", whereas a damaged
    // or foreign value throws.
    EXPECT_FALSE(ReadTime(nullptr).has_value());
    EXPECT_FALSE(ReadTime(ServerTimestamp()).has_value());
    EXPECT_THROW(ReadTime(nlohmann::json{{"$time", "yesterday"}}), DocumentDatabaseError);
    EXPECT_THROW(ReadTime(12), DocumentDatabaseError);
}

}  // namespace
}  // namespace docdb
