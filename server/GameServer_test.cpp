#include "server/GameServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/services/HttpClient.h"
#include "platform/services/docdb/CachedDocumentStore.h"
#include "platform/services/docdb/DocumentDatabaseError.h"
#include "platform/services/docdb/DocumentWire.h"
#include "platform/services/docdb/RemoteDocumentStore.h"
#include "platform/services/docdb/testing/DatabaseHarness.h"
#include "platform/services/docdb/testing/TemporaryFolder.h"
#include "platform/services/AnalyticsService.h"
#include "server/testing/GameServerFixture.h"

namespace server {
namespace {

using docdb::DocumentReference;
using docdb::ErrorCode;
using nlohmann::json;
using services::HttpResponse;
using testing::ServerProcess;
using testing::ServerProcessOptions;
using testing::TestDatabaseUrl;
using testing::TestSchema;

using GameServerTest = testing::GameServerFixture;
using testing::FailureOf;
using testing::Maintainer;
using testing::Set;

TEST_F(GameServerTest, TheTokenEndpointKeepsOneUserPerDeviceAndRefusesBadIdentities) {
    const std::string first = TokenOfDevice("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    const Caller player = CallerOf(first);
    EXPECT_EQ(player.deviceId, "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    EXPECT_FALSE(player.developer);
    EXPECT_EQ(player.userId.size(), 20u);
    EXPECT_EQ(CallerOf(TokenOfDevice("3F2504E0-4F89-11D3-9A0C-0305E82C3301")).userId, player.userId);
    EXPECT_NE(CallerOf(TokenOfDevice("another-device")).userId, player.userId);
    EXPECT_TRUE(CallerOf(TokenOfDevice("developer-device")).developer);

    server->Restart();  // the server keeps nothing of its own: the database remembers
    EXPECT_EQ(CallerOf(TokenOfDevice("3F2504E0-4F89-11D3-9A0C-0305E82C3301")).userId, player.userId);

    for (const std::string& query : {std::string("/getJWT"), std::string("/getJWT?deviceId="),
                                     "/getJWT?deviceId=" + std::string(129, 'a'),
                                     std::string("/getJWT?deviceId=a%27%3B%20DROP%20TABLE")})
        EXPECT_EQ(Send("GET", query).status, 400) << query;
}

TEST_F(GameServerTest, EveryRequestIsLoggedInOneLineWithoutItsTokenOrQuery) {
    const std::string token = TokenOfDevice("device-1");
    StoreFor(token).Read(DocumentReference("progress", CallerOf(token).userId),
                         docdb::Source::Server);
    const std::string log = server->Log();
    EXPECT_NE(log.find("GET /getJWT 200 "), std::string::npos) << log;
    EXPECT_NE(log.find("POST /documents/get 200 "), std::string::npos) << log;
    EXPECT_EQ(log.find(token.substr(token.rfind('.') + 1)), std::string::npos);
    EXPECT_EQ(log.find("device-1"), std::string::npos);
}

TEST_F(GameServerTest, ForgedExpiredAndForeignTokensAreRefusedAndChangeNothing) {
    WriteDevelopmentKeyPair(folder / "forger");
    const TokenSigner forger(ReadKeyFile(folder / "forger" / "server-key.pem"), "glimvale-test");
    const TokenSigner foreign(ReadKeyFile(server->KeyFile()), "someone-else");
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    const DocumentReference progress("progress", "victim");
    const std::string commit =
        docdb::wire::ToJson({}, std::vector{Set(progress, {{"Gold", 1}})}).dump();
    struct Case {
        std::string name;
        std::optional<std::string> token;
    };
    const Case cases[] = {
        {"no token", std::nullopt},
        {"forged", forger.Issue(Caller{"victim", "", false, true}, now)},
        {"expired", server->Signer().Issue(Caller{"victim", "", false, false}, now - 7200)},
        {"another issuer", foreign.Issue(Caller{"victim", "", false, false}, now)},
        {"garbage", std::string("garbage")},
    };
    for (const Case& c : cases) {
        for (const char* path : {docdb::wire::CommitPath, "/analytics"}) {
            const HttpResponse answer = Send("POST", path, commit, c.token);
            EXPECT_EQ(answer.status, 401) << c.name << " " << path;
            EXPECT_NE(answer.body.find("\"reason\""), std::string::npos) << answer.body;
        }
    }
    EXPECT_FALSE(MaintainerStore().Read(progress, docdb::Source::Server).document);
}

TEST_F(GameServerTest, EveryAccessRuleRefusesWithAReasonAndTheRequestChangesNothing) {
    const std::string myToken = TokenOfDevice("my-device");
    const std::string me = CallerOf(myToken).userId;
    const std::string you = CallerOf(TokenOfDevice("your-device")).userId;
    auto maintainer = MaintainerStore();
    auto mine = StoreFor(myToken);
    const json stored = {{"Stored", true}, {"UserId", you}, {"TransactionId", "t-yours"},
                         {"PlayerID", "your-device"}};
    const std::vector<DocumentReference> others = {
        {"progress", you}, {"leaderboard", you}, {"sessions", you}, {"plays", "p-yours"},
        {"purchases", "t-yours"}, {"Metadata", "access-check"}, {"assets", "a-1"}};
    std::vector<docdb::Write> setUp;
    for (const DocumentReference& document : others)
        setUp.push_back(Set(document, stored));
    ASSERT_EQ(maintainer.Commit({}, setUp), docdb::CommitOutcome::Committed);

    struct Case {
        std::string name;
        std::vector<docdb::Write> writes;
    };
    const json myPlay = {{"PlayerID", "my-device"}};
    const Case refusedWrites[] = {
        {"another's progress", {Set({"progress", you}, {{"Gold", 1}})}},
        {"another's leaderboard entry", {Set({"leaderboard", you}, {{"PlayerLevel", 99}})}},
        {"another's session", {{DocumentReference("sessions", you), std::nullopt}}},
        {"a play record of another device", {Set({"plays", "p-new"}, {{"PlayerID", "your-device"}})}},
        {"a changed play record", {Set({"plays", "p-yours"}, myPlay)}},
        {"a deleted play record", {{DocumentReference("plays", "p-yours"), std::nullopt}}},
        {"another's purchase", {Set({"purchases", "t-new"}, {{"UserId", you}, {"TransactionId", "t-new"}})}},
        {"the probe document", {Set({"Metadata", "access-check"}, {{"Stored", false}})}},
        {"a level asset", {Set({"assets", "a-2"}, {{"data", "x"}})}},
        {"an unknown collection", {Set({"players", me}, {{"Admin", true}})}},
        {"one refused write among allowed ones",
         {Set({"progress", me}, {{"Gold", 7}}), Set({"plays", "p-mine"}, myPlay),
          Set({"progress", you}, {{"Gold", 7}})}},
    };
    for (const Case& c : refusedWrites)
        EXPECT_EQ(FailureOf([&] { mine.Commit({}, c.writes); }), ErrorCode::PermissionDenied)
            << c.name;
    // A purchase record is made once: a second create, whoever's it is, conflicts (409).
    EXPECT_EQ(mine.Commit({}, std::vector{Set({"purchases", "t-yours"},
                                              {{"UserId", me}, {"TransactionId", "t-yours"}})}),
              docdb::CommitOutcome::Conflict);

    const DocumentReference refusedReads[] = {{"progress", you}, {"sessions", you},
                                              {"plays", "p-yours"}, {"purchases", "t-yours"},
                                              {"assets", "a-1"}, {"Metadata", "other"}};
    for (const DocumentReference& document : refusedReads)
        EXPECT_EQ(FailureOf([&] { mine.Read(document, docdb::Source::Server); }),
                  ErrorCode::PermissionDenied)
            << document.Path();
    for (const char* collection : {"progress", "plays", "assets"})
        EXPECT_EQ(FailureOf([&] { mine.Run(docdb::Query(collection), docdb::Source::Server); }),
                  ErrorCode::PermissionDenied)
            << collection;

    // Nothing of the refused requests landed.
    for (const DocumentReference& document : others)
        EXPECT_EQ(maintainer.Read(document, docdb::Source::Server).document->fields, stored)
            << document.Path();
    for (const DocumentReference& document :
         {DocumentReference("progress", me), DocumentReference("plays", "p-mine"),
          DocumentReference("plays", "p-new"), DocumentReference("purchases", "t-new"),
          DocumentReference("assets", "a-2"), DocumentReference("players", me)})
        EXPECT_FALSE(maintainer.Read(document, docdb::Source::Server).document) << document.Path();

    // What the rules allow goes through.
    EXPECT_EQ(mine.Commit({}, std::vector{Set({"progress", me}, {{"Gold", 7}}),
                                          Set({"leaderboard", me}, {{"PlayerLevel", 3}}),
                                          Set({"sessions", me}, {{"LevelsPlayed", 1}}),
                                          Set({"plays", "p-mine"}, myPlay),
                                          Set({"purchases", "t-mine"},
                                              {{"UserId", me}, {"TransactionId", "t-mine"}})}),
              docdb::CommitOutcome::Committed);
    EXPECT_EQ(mine.Run(docdb::Query("leaderboard"), docdb::Source::Server).documents.size(), 2u);
    EXPECT_TRUE(mine.Read({"leaderboard", you}, docdb::Source::Server).document);
    EXPECT_TRUE(mine.Read({"purchases", "t-mine"}, docdb::Source::Server).document);
    // Made once: the player's own record is never changed by a second create either.
    EXPECT_EQ(mine.Commit({}, std::vector{Set({"purchases", "t-mine"},
                                              {{"UserId", me}, {"TransactionId", "t-mine"},
                                               {"Receipt", "forged"}})}),
              docdb::CommitOutcome::Conflict);
    EXPECT_FALSE(maintainer.Read({"purchases", "t-mine"}, docdb::Source::Server)
                     .document->fields.contains("Receipt"));
    EXPECT_TRUE(mine.Read({"Metadata", "access-check"}, docdb::Source::Server).document);
    auto developer = StoreFor(TokenOfDevice("developer-device"));
    EXPECT_EQ(developer.Commit({}, std::vector{Set({"assets", "a-2"}, {{"data", "x"}})}),
              docdb::CommitOutcome::Committed);
    EXPECT_EQ(developer.Run(docdb::Query("assets"), docdb::Source::Server).documents.size(), 2u);
}

TEST_F(GameServerTest, OversizedRequestsAndCommitsAreRefused) {
    const std::string token = TokenOfDevice("device-1");
    const std::string me = CallerOf(token).userId;
    const json big = {{"Blob", std::string(GameServer::MaxBodyBytes, 'x')}};
    EXPECT_EQ(Send("POST", docdb::wire::CommitPath,
                   docdb::wire::ToJson({}, std::vector{Set({"progress", me}, big)}).dump(), token)
                  .status,
              413);
    std::vector<docdb::Write> writes;
    for (std::size_t i = 0; i <= docdb::wire::MaxWritesPerCommit; ++i)
        writes.push_back(Set({"progress", me}, {{"Gold", i}}));
    const HttpResponse tooMany =
        Send("POST", docdb::wire::CommitPath, docdb::wire::ToJson({}, writes).dump(), token);
    EXPECT_EQ(tooMany.status, 400);
    EXPECT_NE(tooMany.body.find("at most 500 writes"), std::string::npos) << tooMany.body;
    writes.pop_back();
    EXPECT_EQ(StoreFor(token).Commit({}, writes), docdb::CommitOutcome::Committed);
    EXPECT_EQ(Send("POST", docdb::wire::GetPath, "{not json", token).status, 400);
}

TEST_F(GameServerTest, AHalfSentRequestIsDroppedAfterTheTimeOut) {
    const int port = std::stoi(server->Address().substr(server->Address().rfind(':') + 1));
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string partial = "POST /documents/get HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{";
    ASSERT_EQ(::send(fd, partial.data(), partial.size(), 0), static_cast<ssize_t>(partial.size()));
    // The server closes the connection (1 s here); the wait is bounded well beyond that.
    pollfd wait{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&wait, 1, 20'000), 1);
    char buffer[512];
    EXPECT_GE(::recv(fd, buffer, sizeof buffer, 0), 0);
    ::close(fd);
}

TEST_F(GameServerTest, ServesTheRemoteConfigurationAndStoresAnalyticsBatches) {
    const HttpResponse config = Send("GET", "/config");
    EXPECT_EQ(config.status, 200);
    EXPECT_EQ(json::parse(config.body),
              json::parse(R"({"bombCount": 8, "bombRadius": "2.5", "isTestDeploy": false})"));

    const std::string token = TokenOfDevice("device-1");
    const json batch = {{"events",
                         {{{"name", "level_start"}, {"level", 3}},
                          {{"name", "level_end"}, {"Success", "True"}}}}};
    EXPECT_EQ(Send("POST", "/analytics", batch.dump(), token).status, 200);
    EXPECT_EQ(Send("POST", "/analytics", R"({"events": [{"level": 3}]})", token).status, 400);
    const PostgresResult stored = schema->Connect().Execute(
        "SELECT user_id, event ->> 'name' FROM analytics_events ORDER BY id");
    ASSERT_EQ(stored.Rows(), 2);
    EXPECT_EQ(stored.Text(0, 0), CallerOf(token).userId);
    EXPECT_EQ(stored.Text(1, 1), "level_end");
}

TEST_F(GameServerTest, TheGamesAnalyticsBatchesLandAndTheSummaryCountsThemByDayAndName) {
    const std::string token = TokenOfDevice("device-1");
    services::ServerAnalyticsBackend backend(server->Address(), [token] { return std::optional(token); });
    std::vector<services::AnalyticsEvent> batch;
    for (const char* name : {"level_start", "level_end", "level_start"})
        batch.emplace_back(name, std::vector<services::AnalyticsParameter>{{"level", std::int64_t{3}}});
    EXPECT_EQ(backend.Deliver(batch), services::DeliveryResult::Delivered);
    EXPECT_EQ(backend.Deliver(std::vector<services::AnalyticsEvent>(501, batch[0])),
              services::DeliveryResult::Rejected);

    PostgresConnection database = schema->Connect();
    const std::string today(
        database.Execute("SELECT to_char((now() AT TIME ZONE 'UTC')::date, 'YYYY-MM-DD')").Text(0, 0));
    const std::vector<AnalyticsSink::DailyCount> summary = AnalyticsSink::Summary(database);
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[0].day, today);
    EXPECT_EQ(summary[0].name, "level_end");
    EXPECT_EQ(summary[0].count, 1);
    EXPECT_EQ(summary[1].name, "level_start");
    EXPECT_EQ(summary[1].count, 2);
}

TEST_F(GameServerTest, TheServerRefusesToStartWithoutAKeyOrWithABrokenConfiguration) {
    ServerProcessOptions noKey;
    noKey.withKey = false;
    try {
        ServerProcess(*schema, folder / "no-key", noKey);
        ADD_FAILURE() << "it started without a key";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("No signing key"), std::string::npos)
            << error.what();
    }
    ServerProcessOptions brokenConfig;
    brokenConfig.remoteConfig = "[1, 2]";
    EXPECT_THROW(ServerProcess(*schema, folder / "broken", brokenConfig), std::runtime_error);
}

// Read, add one, commit; again on a conflict. Answers the conflicts met.
int Increment(docdb::RemoteDocumentStore& store, const DocumentReference& counter) {
    for (int conflicts = 0;; ++conflicts) {
        const auto read = store.Read(counter, docdb::Source::Server);
        const std::int64_t version = read.document ? read.document->version : 0;
        const int value = read.document ? read.document->fields["Count"].get<int>() : 0;
        const docdb::ReadVersion seen{counter, version};
        if (store.Commit(std::span(&seen, 1), std::vector{Set(counter, {{"Count", value + 1}})}) ==
            docdb::CommitOutcome::Committed)
            return conflicts;
    }
}

TEST_F(GameServerTest, TwoClientsCommittingOnOneDocumentBothLandAndNoneIsLost) {
    const std::string token = TokenOfDevice("device-1");
    const DocumentReference counter("progress", CallerOf(token).userId);
    auto first = StoreFor(token);
    auto second = StoreFor(token);

    // Both read the same version; the later commit conflicts and lands on its second try.
    ASSERT_EQ(first.Commit({}, std::vector{Set(counter, {{"Count", 0}})}),
              docdb::CommitOutcome::Committed);
    const docdb::ReadVersion seen{counter, first.Read(counter, docdb::Source::Server).document->version};
    EXPECT_EQ(first.Commit(std::span(&seen, 1), std::vector{Set(counter, {{"Count", 1}})}),
              docdb::CommitOutcome::Committed);
    EXPECT_EQ(second.Commit(std::span(&seen, 1), std::vector{Set(counter, {{"Count", 1}})}),
              docdb::CommitOutcome::Conflict);
    EXPECT_EQ(Increment(second, counter), 0);
    EXPECT_EQ(first.Read(counter, docdb::Source::Server).document->fields["Count"], 2);

    // Side by side, on two threads.
    constexpr int Each = 25;
    std::atomic<int> conflicts{0};
    auto run = [&](docdb::RemoteDocumentStore& store) {
        for (int i = 0; i < Each; ++i)
            conflicts += Increment(store, counter);
    };
    std::thread one(run, std::ref(first));
    run(second);
    one.join();
    EXPECT_EQ(first.Read(counter, docdb::Source::Server).document->fields["Count"], 2 + 2 * Each)
        << conflicts << " conflicts";
}

TEST_F(GameServerTest, AServerKilledMidCommitLeavesNoHalfWrittenCommit) {
    // Four players each commit their progress and leaderboard entry together, with one count.
    constexpr int Players = 4;
    std::vector<std::string> tokens, users;
    for (int i = 0; i < Players; ++i) {
        tokens.push_back(TokenOfDevice("device-" + std::to_string(i)));
        users.push_back(CallerOf(tokens.back()).userId);
    }
    std::atomic<int> acknowledged{0};
    std::vector<int> lastAcknowledged(Players, 0);
    std::vector<std::thread> writers;
    for (int i = 0; i < Players; ++i)
        writers.emplace_back([&, i] {
            auto store = StoreFor(tokens[i]);
            const json padding = std::string(64 * 1024, 'p');  // a commit that takes a while
            for (int count = 1;; ++count) {
                const json fields = {{"Count", count}, {"Padding", padding}};
                try {
                    store.Commit({}, std::vector{Set({"progress", users[i]}, fields),
                                                 Set({"leaderboard", users[i]}, fields)});
                } catch (const docdb::DocumentDatabaseError&) {
                    return;  // the server is gone
                }
                lastAcknowledged[i] = count;
                ++acknowledged;
            }
        });
    while (acknowledged < 40 * Players) {
        std::this_thread::yield();
    }
    server->Kill();
    for (std::thread& writer : writers)
        writer.join();

    PostgresConnection connection = schema->Connect();
    for (int i = 0; i < Players; ++i) {
        const PostgresResult rows = connection.Execute(
            "SELECT collection, (body ->> 'Count')::bigint FROM documents WHERE id = $1 "
            "ORDER BY collection",
            {users[i]});
        ASSERT_EQ(rows.Rows(), 2);
        EXPECT_EQ(rows.Integer(0, 1), rows.Integer(1, 1)) << "player " << i;
        EXPECT_GE(rows.Integer(0, 1), lastAcknowledged[i]) << "an acknowledged commit was lost";
    }
}

TEST_F(GameServerTest, WithTheServerGoneReadsComeFromTheCacheAndWritesFailAsResults) {
    const std::string token = TokenOfDevice("device-1");
    const DocumentReference progress("progress", CallerOf(token).userId);
    docdb::RemoteStoreOptions options;
    options.address = server->Address();
    options.token = [token] { return std::optional(token); };
    options.http.connectTimeout = std::chrono::milliseconds(2000);
    options.http.timeout = std::chrono::milliseconds(5000);
    docdb::testing::DatabaseHarness harness;
    docdb::DocumentDatabase& database =
        harness.Open(std::make_unique<docdb::CachedDocumentStore>(
            std::make_unique<docdb::RemoteDocumentStore>(options), folder / "cache.db"));
    harness.Await(database.SetAsync(progress, {{"PlayerLevel", 12}}));
    EXPECT_FALSE(harness.Await(database.GetAsync(progress)).IsFromCache());

    server->Stop();
    const docdb::DocumentSnapshot cached = harness.Await(database.GetAsync(progress));
    EXPECT_TRUE(cached.IsFromCache());
    EXPECT_EQ(cached.Data()["PlayerLevel"], 12);
    EXPECT_EQ(harness.FailureOf(database.SetAsync(progress, {{"PlayerLevel", 13}})),
              ErrorCode::Unavailable);
    EXPECT_EQ(harness.FailureOf(database.GetAsync(progress, docdb::Source::Server)),
              ErrorCode::Unavailable);
    harness.Close();
}

}  // namespace
}  // namespace server
