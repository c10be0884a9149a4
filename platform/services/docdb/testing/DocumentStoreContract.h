/*
 * Runs one set of parameterised tests on each Backend that a test binary supplies, going through
 * DocumentDatabase instead of calling the store. For each test the fixture has the Backend make a
 * store in a new folder, hands it to the harness, which owns the database, and keeps the switch
 * for the server's reachability. Calls on the database give tasks, and a task ends only while the
 * harness pumps the main thread, which Await does. Where backends differ, the tests adapt: the
 * cache checks are skipped when there is no switch, and times are compared with the clock the
 * store really uses.
 */
#pragma once

// What every store behind DocumentDatabase must do. Include this in exactly one test file of
// a test binary and instantiate it with the stores to check:
//
//     INSTANTIATE_TEST_SUITE_P(Stores, DocumentStoreContract,
//                              ::testing::Values(Backend{"Embedded", MakeEmbedded}),
//                              BackendName);

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services/docdb/DocumentDatabase.h"
#include "platform/services/docdb/testing/DatabaseHarness.h"
#include "platform/services/docdb/testing/TemporaryFolder.h"

namespace docdb::testing {

// A store made for one test, with the switch of its server where it has one.
struct MadeStore {
    std::unique_ptr<IDocumentStore> store;
    // Makes the server unreachable (false) or reachable again; empty for a store that is its
    // own server and keeps no cache.
    std::function<void(bool reachable)> setServerReachable;
};

struct Backend {
    std::string name;
    // A store of this kind, keeping its files in `folder`, that gives the times of its
    // commits from `serverClock` where it can (a real server keeps its own).
    std::function<MadeStore(const std::filesystem::path& folder, std::function<Time()> serverClock)>
        make;
    // The clock of a server that keeps its own time (read on this machine, at the server's
    // resolution); none for a store that takes the clock it was given.
    std::function<Time()> ownClock = {};
};

// A one-field document. Coroutine bodies build documents through it: GCC 12 cannot keep an
// initializer list in a coroutine frame.
inline nlohmann::json OneField(const std::string& name, nlohmann::json value) {
    nlohmann::json fields = nlohmann::json::object();
    fields[name] = std::move(value);
    return fields;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Backend's namespace;
// otherwise a failing test would show its parameter as raw bytes.
inline void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.name;
}

// GoogleTest refuses parameter names that repeat or contain spaces or dashes, so each Backend's
// name has to be unique and plain.
inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param.name;
}

// The members are initialised in the order they are declared, and each needs the ones before it:
// the store needs the folder and the clock, the database needs the store. Destruction runs the
// other way, so the harness closes the database before the folder member goes.
class DocumentStoreContract : public ::testing::TestWithParam<Backend> {
protected:
    TemporaryFolder folder;
    DatabaseHarness harness;
    MadeStore made = GetParam().make(folder.Path(), harness.ServerClock());
    std::function<void(bool)> setServerReachable = std::move(made.setServerReachable);
    // Refers to the database the harness owns, so it dangles once a test calls harness.Close() or
    // opens another store there. The store has moved on by then, and made.store is null.
    DocumentDatabase& database = harness.Open(std::move(made.store));

    template <class T>
    T Await(const async::Task<T>& task) {
        return harness.Await(task);
    }

    // The clock the store's commits take their times from.
    Time ServerNow() { return GetParam().ownClock ? GetParam().ownClock() : harness.ServerClock()(); }
};

TEST_P(DocumentStoreContract, ADocumentReadsBackAsItWasSetAndAbsentOnesAsAbsent) {
    const DocumentReference progress("progress", "player-1");
    // Covers a number, a text, a time inside a nested object and an array. The 5 in the time's
    // second part shows that a store may not round to whole seconds.
    const nlohmann::json fields = {{"PlayerLevel", 12},
                                   {"Username", "Ada"},
                                   {"Bonus", {{"Start", TimeValue({1'700'000'123, 5})}}},
                                   {"Completed", {"a", "b"}}};
    Await(database.SetAsync(progress, fields));

    const DocumentSnapshot read = Await(database.GetAsync(progress));
    EXPECT_TRUE(read.Exists());
    EXPECT_FALSE(read.IsFromCache());
    EXPECT_EQ(read.Data(), fields);
    EXPECT_EQ(ReadTime(read.Data()["Bonus"]["Start"]), (Time{1'700'000'123, 5}));

    const DocumentSnapshot absent =
        Await(database.GetAsync(DocumentReference("progress", "nobody")));
    EXPECT_FALSE(absent.Exists());
    EXPECT_TRUE(absent.Data().is_null());
    EXPECT_FALSE(absent.IsFromCache());
}

TEST_P(DocumentStoreContract, ReadsSayWhetherTheyCameFromTheCache) {
    const DocumentReference progress("progress", "player-1");
    const DocumentReference entry("leaderboard", "player-1");
    for (const DocumentReference& document : {progress, entry})
        Await(database.SetAsync(document, OneField("PlayerLevel", 10)));
    const Query top = Query("leaderboard").OrderBy("PlayerLevel", Direction::Descending).Limit(10);
    EXPECT_FALSE(Await(database.GetAsync(progress)).IsFromCache());
    EXPECT_FALSE(Await(database.GetAsync(top)).fromCache);
    if (!setServerReachable)
        GTEST_SKIP() << "the store is its own server: every read comes from it";

    // From here a default read falls back to the cache and says so, for a query also on each
    // document in it, while a read that insists on the server fails.
    setServerReachable(false);
    const DocumentSnapshot cached = Await(database.GetAsync(progress));
    EXPECT_TRUE(cached.IsFromCache());
    EXPECT_EQ(cached.Data(), OneField("PlayerLevel", 10));
    const QuerySnapshot cachedTop = Await(database.GetAsync(top));
    EXPECT_TRUE(cachedTop.fromCache);
    ASSERT_EQ(cachedTop.size(), 1u);
    EXPECT_TRUE(cachedTop.documents[0].IsFromCache());
    EXPECT_EQ(harness.FailureOf(database.GetAsync(progress, Source::Server)),
              ErrorCode::Unavailable);
    // The refused write must leave no trace: once the server is back, the level read from it is
    // still 10, not 11.
    EXPECT_EQ(harness.FailureOf(database.SetAsync(progress, OneField("PlayerLevel", 11))),
              ErrorCode::Unavailable);

    setServerReachable(true);
    const DocumentSnapshot fromServer = Await(database.GetAsync(progress));
    EXPECT_FALSE(fromServer.IsFromCache());
    EXPECT_EQ(fromServer.Data(), OneField("PlayerLevel", 10));
}

TEST_P(DocumentStoreContract, SetReplacesTheWholeDocumentAndDeleteRemovesIt) {
    const DocumentReference session("sessions", "player-1");
    Await(database.SetAsync(session, {{"LevelsPlayed", 3}, {"GoldEarned", 10}}));
    // The comparison is with the whole document, so a GoldEarned left over from the first set
    // would fail it.
    Await(database.SetAsync(session, {{"LevelsPlayed", 4}}));
    EXPECT_EQ(Await(database.GetAsync(session)).Data(), (OneField("LevelsPlayed", 4)));

    Await(database.DeleteAsync(session));
    EXPECT_FALSE(Await(database.GetAsync(session)).Exists());
}

TEST_P(DocumentStoreContract, AddedDocumentsGetDistinctGeneratedIdentifiers) {
    const CollectionReference plays("plays");
    std::set<std::string> ids;
    for (int level = 0; level < 3; ++level) {
        const DocumentReference added = Await(database.AddAsync(plays, {{"LevelID", level}}));
        EXPECT_EQ(added.CollectionId(), "plays");
        EXPECT_EQ(added.Id().size(), 20u);
        ids.insert(added.Id());
        EXPECT_EQ(Await(database.GetAsync(added)).Data()["LevelID"], level);
    }
    // The set drops repeats, so a size of 3 proves that no two identifiers were equal.
    EXPECT_EQ(ids.size(), 3u);
}

TEST_P(DocumentStoreContract, AServerTimestampIsTheCommitsTime) {
    // The commit's time has to lie between two readings of the store's own clock, ends included.
    // The harness clock stands still unless a test moves it, so for a store that uses it both
    // readings are equal and the written time must match them exactly.
    const Time before = ServerNow();
    const DocumentReference purchase("purchases", "transaction-7");
    Await(database.SetAsync(purchase,
                            {{"Timestamp", ServerTimestamp()}, {"Nested", {ServerTimestamp()}}}));
    const Time after = ServerNow();

    const DocumentSnapshot read = Await(database.GetAsync(purchase));
    const std::optional<Time> written = ReadTime(read.Data()["Timestamp"]);
    ASSERT_TRUE(written.has_value());
    EXPECT_GE(*written, before);
    EXPECT_LE(*written, after);
    EXPECT_EQ(written, read.UpdateTime());
    EXPECT_EQ(ReadTime(read.Data()["Nested"][0]), written);
}

TEST_P(DocumentStoreContract, QueriesOrderByOneFieldThenIdentifierAndStopAtTheLimit) {
    const std::vector<std::pair<std::string, nlohmann::json>> entries = {
        {"ann", {{"PlayerLevel", 7}}},  {"bob", {{"PlayerLevel", 12}}},
        {"cyd", {{"PlayerLevel", 7}}},  {"dee", {{"PlayerLevel", 3}}},
        {"eve", {{"Username", "eve"}}},  // no level: never listed by level
    };
    for (const auto& [id, fields] : entries)
        Await(database.SetAsync(DocumentReference("leaderboard", id), fields));
    // The same identifier in another collection, with the highest level of all: it would lead the
    // descending lists if a query looked beyond its own collection.
    Await(database.SetAsync(DocumentReference("progress", "bob"), {{"PlayerLevel", 99}}));

    struct Case {
        Query query;
        std::vector<std::string> ids;
    };
    const Query leaderboard("leaderboard");
    // Ann and cyd share level 7, so the identifier decides, and it follows the direction of the
    // field: cyd comes before ann when descending, after her when ascending. Without an order eve
    // is listed too, by identifier. A collection with no documents gives an empty result, not an
    // error.
    const Case cases[] = {
        {leaderboard.OrderBy("PlayerLevel", Direction::Descending).Limit(10),
         {"bob", "cyd", "ann", "dee"}},
        {leaderboard.OrderBy("PlayerLevel", Direction::Descending).Limit(2), {"bob", "cyd"}},
        {leaderboard.OrderBy("PlayerLevel").Limit(3), {"dee", "ann", "cyd"}},
        {leaderboard, {"ann", "bob", "cyd", "dee", "eve"}},
        {Query("assets").OrderBy("time"), {}},
    };
    for (const Case& c : cases) {
        const QuerySnapshot result = Await(database.GetAsync(c.query));
        std::vector<std::string> ids;
        for (const DocumentSnapshot& document : result) {
            ids.push_back(document.Id());
            EXPECT_EQ(document.Reference().CollectionId(), c.query.CollectionId());
        }
        EXPECT_EQ(ids, c.ids) << c.query.CollectionId() << " by "
                              << c.query.OrderField().value_or("id") << " limit "
                              << c.query.LimitCount();
        EXPECT_FALSE(result.fromCache);
    }
}

TEST_P(DocumentStoreContract, ATransactionWhoseReadChangedMeanwhileRunsAgainAndCommitsOnce) {
    const DocumentReference counter("progress", "player-1");
    const DocumentReference summary("leaderboard", "player-1");
    Await(database.SetAsync(counter, {{"Gold", 10}}));

    int runs = 0;
    // The first run reads 10, the write from outside makes it 100, and the commit of 15 is refused
    // because its read is out of date. The second run reads 100 and commits 105. The outside write
    // is made in the first run only, or each attempt would conflict.
    Await(database.RunTransactionAsync<void>([&](Transaction& transaction) -> async::Task<void> {
        ++runs;
        const DocumentSnapshot read = co_await transaction.GetAsync(counter);
        const int gold = read.Data()["Gold"];
        if (runs == 1)  // another device writes between the read and the commit
            co_await database.SetAsync(counter, OneField("Gold", 100));
        const nlohmann::json written = OneField("Gold", gold + 5);
        transaction.Set(counter, written);
        transaction.Set(summary, written);
    }));

    EXPECT_EQ(runs, 2);
    EXPECT_EQ(Await(database.GetAsync(counter)).Data()["Gold"], 105);
    EXPECT_EQ(Await(database.GetAsync(summary)).Data()["Gold"], 105);
}

TEST_P(DocumentStoreContract, ATransactionAnswersItsBodysValueAndSeesItsFirstReadAgain) {
    const DocumentReference purchase("purchases", "transaction-7");
    // The body writes nothing and returns an empty optional, which has to arrive as the
    // transaction's value and not be taken for a failure.
    const std::optional<int> found = Await(database.RunTransactionAsync<std::optional<int>>(
        [&](Transaction& transaction) -> async::Task<std::optional<int>> {
            const DocumentSnapshot first = co_await transaction.GetAsync(purchase);
            const DocumentSnapshot again = co_await transaction.GetAsync(purchase);
            // EXPECT and not ASSERT, because a fatal assertion contains a plain return, which a
            // coroutine body may not have.
            EXPECT_EQ(first.Exists(), again.Exists());
            co_return first.Exists() ? std::optional<int>(1) : std::nullopt;
        }));
    EXPECT_FALSE(found.has_value());
}

TEST_P(DocumentStoreContract, FiveConflictsFailTheTransactionAndWriteNothingOfIt) {
    const DocumentReference progress("progress", "player-1");
    const DocumentReference summary("leaderboard", "player-1");
    Await(database.SetAsync(progress, {{"Gold", 0}}));

    int runs = 0;
    // Each run changes the document it has just read, so each commit is refused until the attempts
    // are used up. These outside writes are commits of their own and stay: the runs leave 1, 2, 3,
    // 4 and at last 5, while the -1 never reaches the summary.
    const auto transaction =
        database.RunTransactionAsync<void>([&](Transaction& t) -> async::Task<void> {
            ++runs;
            co_await t.GetAsync(progress);
            co_await database.SetAsync(progress,
                                       OneField("Gold", runs));  // always changed meanwhile
            t.Set(summary, OneField("Gold", -1));
        });

    EXPECT_EQ(harness.FailureOf(transaction), ErrorCode::Aborted);
    EXPECT_EQ(runs, DocumentDatabase::MaxTransactionAttempts);
    // The literal 5 is the number of the last run, so it has to follow MaxTransactionAttempts if
    // that changes.
    EXPECT_EQ(Await(database.GetAsync(progress)).Data()["Gold"], 5);
    EXPECT_FALSE(Await(database.GetAsync(summary)).Exists());
}

TEST_P(DocumentStoreContract, ABodyThatFailsFailsTheTransactionWithItsErrorAndWritesNothing) {
    const DocumentReference summary("leaderboard", "player-1");
    int runs = 0;
    const auto transaction =
        database.RunTransactionAsync<void>([&](Transaction& t) -> async::Task<void> {
            ++runs;
            t.Set(summary, OneField("PlayerLevel", 3));
            // The co_await makes the lambda a coroutine, so the exception ends up in its task;
            // without it the throw would leave the call itself.
            co_await async::CompletedTask();
            throw std::runtime_error("The record does not convert");
        });
    // Pumped here directly because harness.FailureOf turns only a DocumentDatabaseError into a
    // code. A body's own error is no conflict, so it must not lead to a second run.
    EXPECT_TRUE(harness.main.PumpUntilCompleted(transaction));
    EXPECT_THROW(transaction.Result(), std::runtime_error);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(Await(database.GetAsync(summary)).Exists());
}

TEST_P(DocumentStoreContract, AnAbsentDocumentThatAppearsMeanwhileIsAConflictToo) {
    const DocumentReference purchase("purchases", "transaction-7");
    int runs = 0;
    // The first run finds no purchase and sets "me", but "other" has been written meanwhile, so
    // the absence it relied on no longer holds and the commit is refused. The second run sees the
    // document, writes nothing and succeeds, which leaves "other" in place.
    Await(database.RunTransactionAsync<void>([&](Transaction& t) -> async::Task<void> {
        ++runs;
        const DocumentSnapshot read = co_await t.GetAsync(purchase);
        if (runs == 1)
            co_await database.SetAsync(purchase, OneField("UserId", "other"));
        if (!read.Exists())
            t.Set(purchase, OneField("UserId", "me"));
    }));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(Await(database.GetAsync(purchase)).Data()["UserId"], "other");
}

}  // namespace docdb::testing
