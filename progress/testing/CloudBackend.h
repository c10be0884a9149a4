#pragma once

// The cloud as the game's services see it in a test: a document database reached as one
// signed-in player, on one of the backends the game runs on, beside a maintainer's view of
// the same documents for setting up other players' documents and reading what the player
// may not. Test tables of the cloud services derive from CloudBackendTest and are
// instantiated once per backend: the embedded store here, the game's server in server/.

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/services/docdb/DocumentDatabase.h"
#include "platform/services/docdb/SqliteDocumentStore.h"
#include "platform/services/docdb/testing/DatabaseHarness.h"
#include "platform/services/docdb/testing/TemporaryFolder.h"
#include "progress/auth/testing/StubAuthenticationManager.h"

namespace glimvale::testing {

// Who the test plays as: the signed-in user, the device it plays on, and whether its token
// may touch level assets.
struct TestPlayer {
    std::string userId = "player-1";
    std::string deviceId = "device-1";
    bool developer = true;
};

struct CloudStores {
    std::unique_ptr<docdb::IDocumentStore> player;
    std::unique_ptr<docdb::IDocumentStore> maintainer;
    // Takes the server away from the player (false) or brings it back, the player's reads
    // then coming from its device cache; empty for a store that is its own server.
    std::function<void(bool reachable)> setServerReachable;
    // The same player's connection from another device, with a cache of its own, for what two
    // devices do at once; empty for a store that lives on one device (the embedded one).
    std::function<std::unique_ptr<docdb::IDocumentStore>(const std::string& deviceId)> anotherDevice;
};

struct CloudBackend {
    std::string name;
    std::function<CloudStores(const std::filesystem::path& folder, const TestPlayer& player)> make;
};

inline void PrintTo(const CloudBackend& backend, std::ostream* out) {
    *out << backend.name;
}

inline std::string CloudBackendName(const ::testing::TestParamInfo<CloudBackend>& info) {
    return info.param.name;
}

// The embedded store: one file, which each view opens as the game and a second process
// would.
inline CloudBackend EmbeddedCloudBackend() {
    return {"Embedded", [](const std::filesystem::path& folder, const TestPlayer&) {
                const auto open = [file = folder / "documents.db"] {
                    docdb::SqliteStoreOptions options;
                    options.orderedFields = {"PlayerLevel"};
                    return std::make_unique<docdb::SqliteDocumentStore>(file, std::move(options));
                };
                return CloudStores{open(), open(), {}, {}};
            }};
}

class CloudBackendTest : public ::testing::TestWithParam<CloudBackend> {
protected:
    CloudBackendTest() {
        authentication.database = &database;
        authentication.user = std::make_shared<const CloudUser>(player.userId, "Ada");
    }

    template <class T>
    T Await(const async::Task<T>& task) {
        return harness.Await(task);
    }

    docdb::testing::TemporaryFolder folder;
    docdb::testing::DatabaseHarness harness;
    TestPlayer player;
    CloudStores stores = GetParam().make(folder.Path(), player);
    docdb::DocumentDatabase& database = harness.Open(std::move(stores.player));
    docdb::DocumentDatabase maintainer{std::move(stores.maintainer)};
    StubAuthenticationManager authentication;
};

}  // namespace glimvale::testing
