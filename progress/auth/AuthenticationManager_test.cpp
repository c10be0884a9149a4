#include "progress/auth/AuthenticationManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "platform/async/ThreadPool.h"
#include "platform/async/testing/AsyncTestSupport.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/services/testing/LoopbackServer.h"
#include "platform/services/testing/TestTokenIssuer.h"
#include "platform/services/docdb/DocumentDatabase.h"
#include "platform/services/docdb/SqliteDocumentStore.h"
#include "progress/auth/AccessCheckMetadata.h"
#include "progress/auth/KeychainUtility.h"
#include "progress/records/Progress.h"

namespace glimvale {
namespace {

using namespace std::chrono_literals;
using services::testing::TestTokenIssuer;

// The desktop's cloud services, or ones that cannot start on this device.
class TestCloudServices final : public services::ICloudServices {
public:
    TestCloudServices(services::IAuthenticationService& auth, services::DependencyStatus status)
        : _auth(auth), _status(status) {}
    async::Task<services::DependencyStatus> CheckAndFixDependenciesAsync() override {
        return async::FromResult(_status);
    }
    services::IAuthenticationService& DefaultAuth() override { return _auth; }

private:
    services::IAuthenticationService& _auth;
    services::DependencyStatus _status;
};

// What the token endpoint hands out for the device it is asked about.
enum class Issued { Good, ForeignKey, Expired, OtherIssuer, Unsigned, ServerError };

class TempDirectory {
public:
    TempDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "glimvale-signin-XXXXXX").string();
        _path = ::mkdtemp(pattern.data());
    }
    ~TempDirectory() { std::filesystem::remove_all(_path); }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// A progress record owned by the user the endpoint signs this device in as.
ProgressData OwnedRecord() {
    ProgressData record(Orvek::Extensions::Timestamp{});
    record.UserID = "device&1 x";
    return record;
}

class AuthenticationManagerTest : public ::testing::Test {
protected:
    AuthenticationManagerTest() {
        engine::SystemInfo::SetDeviceUniqueIdentifier("device&1 x");
        container.Bind<Progress>().FromInstance(progress);
        container.Initialize();
        EventManager::OnAuthenticationInitialized.Subscribe(this, &AuthenticationManagerTest::OnInitialized);
        EventManager::OnUserLoginStatusChanged.Subscribe(this, &AuthenticationManagerTest::OnLoginChanged);
    }
    ~AuthenticationManagerTest() override {
        if (manager)
            manager->Dispose();
        EventManager::OnAuthenticationInitialized.Unsubscribe(this, &AuthenticationManagerTest::OnInitialized);
        EventManager::OnUserLoginStatusChanged.Unsubscribe(this, &AuthenticationManagerTest::OnLoginChanged);
        engine::SystemInfo::SetDeviceUniqueIdentifier("");
    }

    void OnInitialized(const EventArgsBase&) { ++initializedEvents; }
    void OnLoginChanged(const UserLoginStatusChangedEventArgs& args) {
        loginChanges.push_back({args.newUser ? args.newUser->UserId() : "", args.oldUser ? args.oldUser->UserId() : ""});
    }

    // Makes the manager over the given endpoint (none: no cloud set) and runs its start-up
    // to the end.
    void StartUp(std::optional<std::string> endpoint,
                 services::DependencyStatus status = services::DependencyStatus::Available,
                 services::IHttpClient* http = nullptr) {
        settings.endpoint = std::move(endpoint);
        cloud.emplace(auth, status);
        manager.emplace(*cloud, social, http ? *http : curl, crashReporter, analytics, &settings,
                        nullptr, database, container);
        manager->Initialize();
        auto initialized = manager->WaitForAuthenticationInitializationAsync();
        ASSERT_TRUE(main.PumpUntilCompleted(initialized));
        EXPECT_TRUE(initialized.Result());
    }

    std::string Token(const std::string& deviceId) const {
        switch (issued) {
            case Issued::Good: return issuer.Token(deviceId);
            case Issued::ForeignKey: return stranger.Token(deviceId);
            case Issued::Expired: return issuer.Token(deviceId, 2h, 1h);
            case Issued::OtherIssuer: return issuer.Token(deviceId, 0s, 1h, "https://elsewhere.test");
            case Issued::Unsigned: return "eyJhbGciOiJub25lIn0.eyJzdWIiOiJhZG1pbiJ9.";
            case Issued::ServerError: return "";
        }
        return "";
    }

    async::testing::MainThread main;
    TestTokenIssuer issuer;
    TestTokenIssuer stranger;
    TempDirectory profile;
    services::TokenAuthenticationService auth{issuer.Verification(), profile.Path() / "CloudSession"};
    std::optional<TestCloudServices> cloud;
    services::DesktopSocialSdk social;
    async::ThreadPool pool{1};
    services::CurlHttpClient curl{pool};
    services::RecordingCrashReporter crashReporter;
    services::RecordingAnalytics analytics;
    services::CloudSettings settings;
    docdb::DocumentDatabase* database = nullptr;  // no database: it counts as out of reach
    Progress progress{OwnedRecord()};
    di::Container container;
    std::optional<AuthenticationManager> manager;

    std::atomic<Issued> issued = Issued::Good;
    std::mutex mutex;
    std::vector<std::string> askedFor;
    services::testing::LoopbackServer server{[this](httplib::Server& routes) {
        routes.Get("/getJWT", [this](const httplib::Request& request, httplib::Response& response) {
            const std::string deviceId = request.get_param_value("deviceId");
            {
                std::lock_guard lock(mutex);
                askedFor.push_back(deviceId);
            }
            if (issued == Issued::ServerError) {
                response.status = 500;
                return;
            }
            response.set_content(Token(deviceId), "text/plain");
        });
    }};

    int initializedEvents = 0;
    std::vector<std::pair<std::string, std::string>> loginChanges;  // new, old user
};

TEST_F(AuthenticationManagerTest, StartUpSignsInWithTheTokenIssuedForTheDevice) {
    StartUp(server.Address());
    EXPECT_TRUE(manager->FirebaseInitialized());
    ASSERT_TRUE(manager->IsAuthenticated());
    EXPECT_EQ(manager->auth()->CurrentUser()->UserId(), "device&1 x");
    EXPECT_EQ(askedFor, (std::vector<std::string>{"device&1 x"}));  // escaped on the way
    EXPECT_EQ(initializedEvents, 1);
    EXPECT_EQ(loginChanges, (std::vector<std::pair<std::string, std::string>>{{"device&1 x", ""}}));
    EXPECT_EQ(analytics.userId, "device&1 x");
    EXPECT_EQ(crashReporter.customKeys["MethodName"], "LogoutAndLoginAsync");
    EXPECT_EQ(crashReporter.lines,
              (std::vector<std::string>{"Current user is nobody", "Signing in with jwt",
                                        "User is signed in: displayName: Player device&1 x  User ID: (device&1 x)",
                                        "Login completed"}));

    // Signed in and the database out of reach: nothing changes, forced or not.
    auto again = manager->LogoutAndLoginAsync(true);
    ASSERT_TRUE(main.PumpUntilCompleted(again));
    EXPECT_EQ(again.Result()->UserId(), "device&1 x");
    EXPECT_EQ(askedFor.size(), 1u);
    EXPECT_EQ(loginChanges.size(), 1u);
}

TEST_F(AuthenticationManagerTest, OwnerOfTheRecordStaysSignedInUnlessForced) {
    TempDirectory storeFolder;
    docdb::SqliteStoreOptions options;
    options.initialDocuments = {{AccessCheckMetadata::Reference(), AccessCheckMetadata{}}};
    docdb::DocumentDatabase reachable(std::make_unique<docdb::SqliteDocumentStore>(
        storeFolder.Path() / "documents.db", std::move(options)));
    database = &reachable;
    StartUp(server.Address());
    ASSERT_TRUE(manager->IsAuthenticated());

    auto unforced = manager->LogoutAndLoginAsync(false);
    ASSERT_TRUE(main.PumpUntilCompleted(unforced));
    EXPECT_EQ(unforced.Result()->UserId(), "device&1 x");
    EXPECT_EQ(crashReporter.lines.back(), "User is already signed in");
    EXPECT_EQ(askedFor.size(), 1u);
    EXPECT_EQ(loginChanges.size(), 1u);

    auto forced = manager->LogoutAndLoginAsync(true);
    ASSERT_TRUE(main.PumpUntilCompleted(forced));
    EXPECT_EQ(forced.Result()->UserId(), "device&1 x");
    EXPECT_EQ(askedFor.size(), 2u);  // signed out and in again with a new token
    ASSERT_EQ(loginChanges.size(), 2u);
    EXPECT_EQ(loginChanges[1], (std::pair<std::string, std::string>{"device&1 x", "device&1 x"}));

    manager->Dispose();
    manager.reset();
    database = nullptr;
}

TEST_F(AuthenticationManagerTest, RefusedTokenOrFailedFetchLeavesThePlayerSignedOut) {
    const std::pair<Issued, const char*> cases[] = {
        {Issued::ForeignKey, "refused"}, {Issued::Expired, "refused"},
        {Issued::OtherIssuer, "refused"}, {Issued::Unsigned, "refused"},
        {Issued::ServerError, "status 500"},
    };
    for (const auto& [kind, logged] : cases) {
        SCOPED_TRACE(static_cast<int>(kind));
        issued = kind;
        initializedEvents = 0;
        engine::LogCapture log;
        StartUp(server.Address());
        EXPECT_FALSE(manager->IsAuthenticated());
        EXPECT_EQ(initializedEvents, 1);
        EXPECT_TRUE(loginChanges.empty());
        EXPECT_FALSE(analytics.userId);
        EXPECT_TRUE(log.Contains(logged));
        if (const std::string token = Token("device&1 x"); !token.empty()) {
            EXPECT_FALSE(log.Contains(token.substr(token.find('.'))));  // never logged
        }
        auto retry = manager->LogoutAndLoginAsync(false);
        ASSERT_TRUE(main.PumpUntilCompleted(retry));
        EXPECT_EQ(retry.Result(), nullptr);
        manager->Dispose();
        manager.reset();
    }
}

TEST_F(AuthenticationManagerTest, WithoutACloudThePlayerIsSignedOutAtOnceAndToldSo) {
    engine::LogCapture log;
    StartUp(std::nullopt);
    EXPECT_TRUE(manager->AuthenticationInitialized());
    EXPECT_FALSE(manager->IsAuthenticated());
    EXPECT_TRUE(askedFor.empty());
    EXPECT_EQ(initializedEvents, 1);
    EXPECT_EQ(log.Count(engine::LogType::Log), 1u);
    EXPECT_TRUE(log.Contains("No cloud is set (--cloud URL or GLIMVALE_CLOUD): playing signed out"));
}

TEST_F(AuthenticationManagerTest, CloudServicesThatCannotStartStillEndTheStartUp) {
    engine::LogCapture log;
    StartUp(server.Address(), services::DependencyStatus::UnavailableMissing);
    EXPECT_FALSE(manager->FirebaseInitialized());
    EXPECT_EQ(manager->auth(), nullptr);
    EXPECT_EQ(initializedEvents, 1);
    EXPECT_TRUE(log.Contains("Could not initialize the cloud services: UnavailableMissing"));
    auto firebase = manager->WaitForFirebaseInitializationAsync();
    ASSERT_TRUE(firebase.IsCompleted());
    EXPECT_FALSE(firebase.Result());
    EXPECT_EQ(manager->LogoutAndLoginAsync(true).Result(), nullptr);
}

// An endpoint that answers 504 until the test lets it recover.
class BusyEndpoint final : public services::IHttpClient {
public:
    explicit BusyEndpoint(const TestTokenIssuer& issuer) : _issuer(issuer) {}
    async::Task<services::HttpResponse> SendAsync(services::HttpRequest) override {
        ++requests;
        if (!recovered)
            return async::FromResult(services::HttpResponse{504, {}, ""});
        return async::FromResult(services::HttpResponse{200, {}, _issuer.Token("device&1 x")});
    }
    int requests = 0;
    bool recovered = false;

private:
    const TestTokenIssuer& _issuer;
};

TEST_F(AuthenticationManagerTest, EndpointThatNeverAnswersHoldsTheStartUpOnlyForItsLimit) {
    BusyEndpoint busy(issuer);
    settings.endpoint = "https://cloud.test";
    cloud.emplace(auth, services::DependencyStatus::Available);
    manager.emplace(*cloud, social, busy, crashReporter, analytics, &settings, nullptr, nullptr,
                    container);
    const async::TimePoint start = main.clock.Now();
    manager->Initialize();
    ASSERT_TRUE(main.RunTimersUntil([&] { return manager->AuthenticationInitialized(); }, 1h));
    EXPECT_EQ(main.clock.Now() - start, AuthenticationManager::StartUpSignInLimit);
    EXPECT_FALSE(manager->IsAuthenticated());
    EXPECT_EQ(initializedEvents, 1);

    // The fetch keeps trying behind the start-up and signs in once the endpoint answers.
    const int before = busy.requests;
    ASSERT_TRUE(main.RunTimersUntil([&] { return busy.requests > before + 3; }, 1h));
    busy.recovered = true;
    ASSERT_TRUE(main.RunTimersUntil([&] { return manager->IsAuthenticated(); }, 1h));
    EXPECT_EQ(loginChanges.size(), 1u);
    EXPECT_EQ(initializedEvents, 1);
}

// A token endpoint whose one answer the test gives by hand.
class HeldEndpoint final : public services::IHttpClient {
public:
    async::Task<services::HttpResponse> SendAsync(services::HttpRequest) override { return answer.GetTask(); }
    async::TaskCompletionSource<services::HttpResponse> answer;
};

TEST_F(AuthenticationManagerTest, FetchEndingAfterTheManagerWentTouchesNothing) {
    HeldEndpoint held;
    settings.endpoint = "https://cloud.test";
    cloud.emplace(auth, services::DependencyStatus::Available);
    // On the heap, so that the sanitizer sees any use of it once it is gone.
    auto gone = std::make_unique<AuthenticationManager>(*cloud, social, held, crashReporter,
                                                        analytics, &settings, nullptr, nullptr,
                                                        container);
    gone->Initialize();
    gone->Dispose();
    gone.reset();  // as when the application ends mid-fetch
    engine::LogCapture log;
    held.answer.TrySetResult(services::HttpResponse{200, {}, issuer.Token("device&1 x")});
    main.dispatcher.Pump();
    EXPECT_FALSE(auth.CurrentUser());
    EXPECT_TRUE(loginChanges.empty());
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0u);
}

TEST_F(AuthenticationManagerTest, ReachabilityChangesResynchroniseOrSignIn) {
    issued = Issued::ServerError;
    StartUp(server.Address());
    ASSERT_FALSE(manager->IsAuthenticated());

    EventManager::FirebaseAccessibilityChanged(false);  // out of reach: listeners hear of it
    EXPECT_EQ(loginChanges, (std::vector<std::pair<std::string, std::string>>{{"", ""}}));

    issued = Issued::Good;
    EventManager::FirebaseAccessibilityChanged(true);  // back, nobody signed in: sign in
    ASSERT_TRUE(main.PumpUntil([&] { return manager->IsAuthenticated(); }));
    ASSERT_EQ(loginChanges.size(), 2u);
    EXPECT_EQ(loginChanges[1], (std::pair<std::string, std::string>{"device&1 x", ""}));

    EventManager::FirebaseAccessibilityChanged(true);  // someone signed in: resynchronise
    ASSERT_EQ(loginChanges.size(), 3u);
    EXPECT_EQ(loginChanges[2], (std::pair<std::string, std::string>{"device&1 x", "device&1 x"}));

    manager->Dispose();
    EventManager::FirebaseAccessibilityChanged(false);
    EXPECT_EQ(loginChanges.size(), 3u);
}

// A token endpoint that, like the game's server, issues tokens only to registered devices
// that show their secret.
class ProvingEndpoint {
public:
    explicit ProvingEndpoint(const TestTokenIssuer& issuer)
        : server([this, &issuer](httplib::Server& routes) {
              routes.Post("/registerDevice", [this](const httplib::Request& request, httplib::Response& response) {
                  const auto body = nlohmann::json::parse(request.body);
                  std::lock_guard lock(mutex);
                  ++registrations;
                  secrets[body["deviceId"]] = body["deviceSecret"];
                  response.status = 201;
              });
              routes.Get("/getJWT", [this, &issuer](const httplib::Request& request, httplib::Response& response) {
                  const std::string device = request.get_param_value("deviceId");
                  std::lock_guard lock(mutex);
                  const auto known = secrets.find(device);
                  if (known == secrets.end() || known->second != request.get_header_value("X-Device-Secret")) {
                      response.status = 401;
                      return;
                  }
                  response.set_content(issuer.Token(device), "text/plain");
              });
          }) {}

    std::mutex mutex;
    std::map<std::string, std::string> secrets;
    int registrations = 0;
    services::testing::LoopbackServer server;
};

TEST_F(AuthenticationManagerTest, TheFirstSignInRegistersTheDeviceAndEveryOneProvesItWithItsSecret) {
    // The device's own identity, kept in a user folder of the test's.
    struct UserFolder : TempDirectory {
        UserFolder() {
            engine::SystemInfo::SetDeviceUniqueIdentifier("");
            engine::SystemInfo::SetDeviceIdentityDirectory(Path());
        }
        ~UserFolder() { engine::SystemInfo::SetDeviceIdentityDirectory({}); }
    } user;
    const engine::DeviceIdentity device = engine::SystemInfo::deviceIdentity();
    ProvingEndpoint endpoint(issuer);
    engine::LogCapture log;

    StartUp(endpoint.server.Address());
    ASSERT_TRUE(manager->IsAuthenticated());
    EXPECT_EQ(manager->auth()->CurrentUser()->UserId(), device.id);
    EXPECT_EQ(endpoint.registrations, 1);
    EXPECT_EQ(endpoint.secrets, (std::map<std::string, std::string>{{device.id, device.secret}}));

    auto again = manager->LogoutAndLoginAsync(true);
    ASSERT_TRUE(main.PumpUntilCompleted(again));
    ASSERT_TRUE(again.Result());
    EXPECT_EQ(endpoint.registrations, 1) << "a known device only proves itself";
    EXPECT_FALSE(log.Contains(device.secret));
}

TEST(KeychainUtilityTest, DeviceIdentityIsMadeOnceAndKeptOwnerOnly) {
    TempDirectory directory;
    const auto path = directory.Path() / "secure" / "SecureStore.json";
    std::string id;
    {
        services::FileSecureStore store(path);
        id = KeychainUtility::GetUserID(store);
    }
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(id[8], '-');
    EXPECT_EQ(id[14], '4');
    services::FileSecureStore restarted(path);
    EXPECT_EQ(KeychainUtility::GetUserID(restarted), id);
    const std::string secret = KeychainUtility::GetDeviceSecret(restarted);
    EXPECT_EQ(secret.size(), 64u);
    EXPECT_EQ(KeychainUtility::GetDeviceSecret(restarted), secret);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    restarted.SetString(KeychainUtility::UserIDKey, "");
    const std::string renewed = KeychainUtility::GetUserID(restarted);
    EXPECT_NE(renewed, id);
    EXPECT_EQ(restarted.GetString(KeychainUtility::UserIDKey), renewed);
}

}  // namespace
}  // namespace glimvale
