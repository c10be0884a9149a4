// The contract of every document store, run on the server's PostgreSQL store and on the
// game's remote backend talking to a real server.

#include <gtest/gtest.h>

#include "platform/services/docdb/CachedDocumentStore.h"
#include "platform/services/docdb/RemoteDocumentStore.h"
#include "platform/services/docdb/testing/DocumentStoreContract.h"
#include "server/Migrations.h"
#include "server/PostgresDocumentStore.h"
#include "server/testing/ServerProcess.h"

namespace server {
namespace {

using docdb::testing::Backend;
using docdb::testing::DocumentStoreContract;
using testing::ServerProcess;
using testing::TestDatabaseUrl;
using testing::TestSchema;

// PostgreSQL keeps microseconds: the local clock cut to them.
docdb::Time DatabaseClock() {
    docdb::Time now = docdb::Time::Now();
    now.nanoseconds -= now.nanoseconds % 1000;
    return now;
}

// The PostgreSQL store itself, on a schema of the test's own.
class OwnedPostgresStore final : public docdb::IDocumentStore {
public:
    OwnedPostgresStore() : _schema(*TestDatabaseUrl()), _connection(_schema.Connect()) {
        MigrateDatabase(_connection, _schema.Name());
    }
    docdb::ReadResult Read(const docdb::DocumentReference& d, docdb::Source s) override {
        return _store.Read(d, s);
    }
    docdb::QueryResult Run(const docdb::Query& q, docdb::Source s) override {
        return _store.Run(q, s);
    }
    docdb::CommitOutcome Commit(std::span<const docdb::ReadVersion> r,
                                std::span<const docdb::Write> w) override {
        return _store.Commit(r, w);
    }

private:
    TestSchema _schema;
    PostgresConnection _connection;
    PostgresDocumentStore _store{_connection};
};

// The game's remote backend, signed in as a maintainer's tool (the table writes documents
// of many players), talking to a server of the test's own; cached, it can take the server
// away and bring it back.
class ServedRemoteStore final : public docdb::IDocumentStore {
public:
    static docdb::testing::MadeStore Make(const std::filesystem::path& folder, bool cached) {
        auto store = std::make_unique<ServedRemoteStore>(folder, cached);
        std::function<void(bool)> setServerReachable;
        if (cached)
            setServerReachable = [server = &store->_server](bool reachable) {
                reachable ? server->Start() : server->Stop();
            };
        return {std::move(store), std::move(setServerReachable)};
    }

    ServedRemoteStore(const std::filesystem::path& folder, bool cached)
        : _schema(*TestDatabaseUrl()), _server(_schema, folder / "server") {
        docdb::RemoteStoreOptions options;
        options.address = _server.Address();
        options.token = [token = _server.TokenFor(Caller{"maintainer", "", false, true})] {
            return std::optional(token);
        };
        auto remote = std::make_unique<docdb::RemoteDocumentStore>(options);
        if (cached)
            _store = std::make_unique<docdb::CachedDocumentStore>(std::move(remote),
                                                                  folder / "cache.db");
        else
            _store = std::move(remote);
    }
    docdb::ReadResult Read(const docdb::DocumentReference& d, docdb::Source s) override {
        return _store->Read(d, s);
    }
    docdb::QueryResult Run(const docdb::Query& q, docdb::Source s) override {
        return _store->Run(q, s);
    }
    docdb::CommitOutcome Commit(std::span<const docdb::ReadVersion> r,
                                std::span<const docdb::Write> w) override {
        return _store->Commit(r, w);
    }

private:
    TestSchema _schema;
    ServerProcess _server;
    std::unique_ptr<docdb::IDocumentStore> _store;
};

std::vector<Backend> ServerBackends() {
    if (!TestDatabaseUrl())
        return {};
    return {
        Backend{"PostgreSQL",
                [](const std::filesystem::path&, std::function<docdb::Time()>) {
                    return docdb::testing::MadeStore{std::make_unique<OwnedPostgresStore>(), {}};
                },
                &DatabaseClock},
        Backend{"Remote",
                [](const std::filesystem::path& folder, std::function<docdb::Time()>) {
                    return ServedRemoteStore::Make(folder, false);
                },
                &DatabaseClock},
        Backend{"RemoteCached",
                [](const std::filesystem::path& folder, std::function<docdb::Time()>) {
                    return ServedRemoteStore::Make(folder, true);
                },
                &DatabaseClock},
    };
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DocumentStoreContract);
INSTANTIATE_TEST_SUITE_P(Server, DocumentStoreContract,
                         ::testing::ValuesIn(ServerBackends()), docdb::testing::BackendName);

// scripts/test.sh gives the tests a database and asks for it: the table above must not
// pass by running on nothing.
TEST(IntegrationDatabase, IsThereWhenTheRunAsksForIt) {
    const char* required = std::getenv("GLIMVALE_REQUIRE_TEST_DATABASE");
    if (required && std::string(required) == "1") {
        EXPECT_TRUE(TestDatabaseUrl()) << "GLIMVALE_TEST_DATABASE_URL is not set";
    }
}

}  // namespace
}  // namespace server
