// One player on two devices against a real server: each device has a profile of its own (its
// local save, its signed-in session and its cache of the server's documents) and signs in
// with a token the server issues for the device identity (and its secret) both share, so the
// server gives both the same user. What one device saves reaches the other through a synchronisation, and the
// older copy never replaces the newer.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/PlayerPrefs.h"
#include "platform/services/Authentication.h"
#include "platform/services/docdb/CachedDocumentStore.h"
#include "platform/services/docdb/DocumentDatabase.h"
#include "platform/services/docdb/RemoteDocumentStore.h"
#include "platform/services/docdb/testing/DatabaseHarness.h"
#include "platform/services/docdb/testing/TemporaryFolder.h"
#include "progress/auth/testing/StubAuthenticationManager.h"
#include "progress/records/Progress.h"
#include "server/testing/ServerProcess.h"

namespace server {
namespace {

using glimvale::Progress;
using glimvale::ProgressData;
using SyncStatus = glimvale::Progress::SyncStatus;
using testing::ServerProcess;

constexpr const char* SharedDeviceIdentity = "desk-and-laptop-0001";

// One device of the player: its profile, its sign-in with a token the server issued, its
// document database behind a cache in the profile, and its progress service.
class Device {
public:
    Device(ServerProcess& server, const std::filesystem::path& profile,
           docdb::testing::DatabaseHarness& harness)
        : _profile(profile) {
        Enter();
        const std::string token = server.TokenOfDevice(SharedDeviceIdentity);
        _auth = std::make_unique<services::TokenAuthenticationService>(
            services::TokenIssuer{server.Signer().PublicKeyPem(), services::TokenAlgorithm::RS256,
                                  "glimvale-test"},
            profile / "CloudSession");
        _signIn.user = harness.Await(_auth->SignInWithCustomTokenAsync(token));

        docdb::RemoteStoreOptions remote;
        remote.address = server.Address();
        remote.token = [auth = _auth.get()] { return std::optional(auth->SessionToken()); };
        _database = std::make_unique<docdb::DocumentDatabase>(
            std::make_unique<docdb::CachedDocumentStore>(
                std::make_unique<docdb::RemoteDocumentStore>(std::move(remote)),
                profile / "documents-cache.db"));
        _signIn.database = _database.get();
        _progress = std::make_unique<Progress>(Progress::ReadLocalSave(glimvale::Timestamp()));
        _progress->SetCloudDependencies(_signIn, {});
    }

    // The device's profile becomes the one the game saves to.
    void Enter() { engine::PlayerPrefs::SetDataDirectory(_profile); }

    Progress& progress() { return *_progress; }
    const std::string& UserId() const { return _signIn.user->UserId(); }

private:
    std::filesystem::path _profile;
    std::unique_ptr<services::TokenAuthenticationService> _auth;
    glimvale::testing::StubAuthenticationManager _signIn;
    std::unique_ptr<docdb::DocumentDatabase> _database;
    std::unique_ptr<Progress> _progress;
};

class TwoDevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::TestDatabaseUrl())
            GTEST_SKIP() << "no test database (GLIMVALE_TEST_DATABASE_URL)";
        _previousProfile = engine::PlayerPrefs::DataDirectory();
        _schema.emplace(*testing::TestDatabaseUrl());
        _server.emplace(*_schema, folder / "server");
    }
    void TearDown() override {
        if (_previousProfile)
            engine::PlayerPrefs::SetDataDirectory(*_previousProfile);
    }

    // Plays on `device`: the next level won a minute after the last play.
    static void WinALevel(Device& device) {
        device.Enter();
        Progress& progress = device.progress();
        progress.SetPlayerLevel(progress.PlayerLevel() + 1);
        progress.SetLastPlay(Orvek::Extensions::Timestamp(
            std::max<std::int64_t>(progress.LastPlay().Seconds(), 1'700'000'000) + 60, 0));
    }

    SyncStatus Sync(Device& device) {
        device.Enter();
        return harness.Await(device.progress().SyncProgressWithFirestoreAsync());
    }

    docdb::testing::TemporaryFolder folder;
    docdb::testing::DatabaseHarness harness;
    std::optional<testing::TestSchema> _schema;
    std::optional<ServerProcess> _server;
    std::optional<std::filesystem::path> _previousProfile;
};

TEST_F(TwoDevicesTest, ProgressMadeOnOneReachesTheOtherAndTheOlderCopyNeverWins) {
    Device desk(*_server, folder / "desk", harness);
    Device laptop(*_server, folder / "laptop", harness);
    ASSERT_EQ(desk.UserId(), laptop.UserId()) << "one device identity, one player";

    WinALevel(desk);
    WinALevel(desk);
    EXPECT_EQ(Sync(desk), SyncStatus::SyncedUsingLocal);

    // The laptop's new player is behind: the desk's progress replaces it there, and stays.
    EXPECT_EQ(Sync(laptop), SyncStatus::SyncedUsingRemote);
    EXPECT_EQ(laptop.progress().PlayerLevel(), 2);
    EXPECT_EQ(Progress::ReadLocalSave(glimvale::Timestamp()).PlayerLevel, 2) << "saved there";

    WinALevel(laptop);
    EXPECT_EQ(Sync(laptop), SyncStatus::SyncedUsingLocal);

    // The desk still holds level 2, older than the cloud's 3: it takes the newer copy and
    // uploads nothing of its own.
    EXPECT_EQ(Sync(desk), SyncStatus::SyncedUsingRemote);
    EXPECT_EQ(desk.progress().PlayerLevel(), 3);
    EXPECT_EQ(Sync(laptop), SyncStatus::SyncedUsingLocal);
    EXPECT_EQ(laptop.progress().PlayerLevel(), 3);
}

}  // namespace
}  // namespace server
