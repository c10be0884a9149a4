#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/services/docdb/CachedDocumentStore.h"
#include "platform/services/docdb/RemoteDocumentStore.h"
#include "platform/services/docdb/SqliteDocumentStore.h"
#include "progress/testing/CloudBackend.h"
#include "server/testing/ServerProcess.h"

namespace server::testing {

// A server of the test's own on a schema of its own, reached through remote stores signed in
// as whoever the test names; it stops once the last of them is gone.
class ServedCloud : public std::enable_shared_from_this<ServedCloud> {
public:
    // The cloud backend of the game's services' test tables: the test's player, behind a
    // device cache as the game plays, and a maintainer's tool, on one server.
    static glimvale::testing::CloudBackend Backend() {
        return {"Server", [](const std::filesystem::path& folder,
                             const glimvale::testing::TestPlayer& player) {
                    auto cloud = std::make_shared<ServedCloud>(folder, ServerProcessOptions{});
                    return glimvale::testing::CloudStores{
                        std::make_unique<docdb::CachedDocumentStore>(
                            cloud->StoreAs(
                                Caller{player.userId, player.deviceId, player.developer, false}),
                            folder / "documents-cache.db", CacheOptions()),
                        cloud->StoreAs(Caller{"maintainer", "", false, true}),
                        // Taken away as a crash would take it, in the middle of whatever
                        // it was answering.
                        [cloud](bool reachable) {
                            reachable ? cloud->Server().Start() : cloud->Server().Kill();
                        },
                        [cloud, folder, player](const std::string& deviceId) {
                            return std::make_unique<docdb::CachedDocumentStore>(
                                cloud->StoreAs(
                                    Caller{player.userId, deviceId, player.developer, false}),
                                folder / ("documents-cache-" + deviceId + ".db"), CacheOptions());
                        }};
                }};
    }
    // None without a test database.
    static std::vector<glimvale::testing::CloudBackend> Backends() {
        if (!TestDatabaseUrl())
            return {};
        return {Backend()};
    }

    ServedCloud(const std::filesystem::path& folder, ServerProcessOptions options)
        : _schema(*TestDatabaseUrl()), _server(_schema, folder / "server", std::move(options)) {}

    ServerProcess& Server() { return _server; }

    std::unique_ptr<docdb::IDocumentStore> StoreAs(const Caller& caller) {
        docdb::RemoteStoreOptions options;
        options.address = _server.Address();
        options.token = [token = _server.TokenFor(caller)] { return std::optional(token); };
        return std::make_unique<Store>(shared_from_this(), std::move(options));
    }

private:
    static docdb::SqliteStoreOptions CacheOptions() {
        docdb::SqliteStoreOptions options;
        options.orderedFields = {"PlayerLevel"};
        return options;
    }

    class Store final : public docdb::IDocumentStore {
    public:
        Store(std::shared_ptr<ServedCloud> cloud, docdb::RemoteStoreOptions options)
            : _cloud(std::move(cloud)), _remote(std::move(options)) {}
        docdb::ReadResult Read(const docdb::DocumentReference& d, docdb::Source s) override {
            return _remote.Read(d, s);
        }
        docdb::QueryResult Run(const docdb::Query& q, docdb::Source s) override {
            return _remote.Run(q, s);
        }
        docdb::CommitOutcome Commit(std::span<const docdb::ReadVersion> r,
                                    std::span<const docdb::Write> w) override {
            return _remote.Commit(r, w);
        }
        void Abandon() override { _remote.Abandon(); }

    private:
        std::shared_ptr<ServedCloud> _cloud;
        docdb::RemoteDocumentStore _remote;
    };

    TestSchema _schema;
    ServerProcess _server;
};

}  // namespace server::testing
