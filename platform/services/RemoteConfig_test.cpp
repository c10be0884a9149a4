/*
 * Drives the configuration service through the real HTTP client against a local server whose
 * answer a test can change between fetches. Services built in one test share a file in a temporary
 * profile directory, so building a second one plays the part of the game's next start. Tasks are
 * awaited by pumping the main thread, whose clock the tests move by hand to age a fetch.
 */
#include "platform/services/RemoteConfig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>

#include "platform/async/ThreadPool.h"
#include "platform/async/testing/AsyncTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/services/testing/LoopbackServer.h"

namespace services {
namespace {

using namespace std::chrono_literals;

// A /config route whose answer the test sets, counting the requests.
class ConfigServer {
public:
    // The handler runs on the server's side and uses this object's members. _server is therefore
    // declared last: the mutex, status and body exist before it starts and are destroyed only
    // after it.
    ConfigServer()
        : _server([this](httplib::Server& routes) {
              routes.Get("/config", [this](const httplib::Request&, httplib::Response& response) {
                  ++requests;
                  std::lock_guard lock(_mutex);
                  response.status = status;
                  response.set_content(body, "application/json");
              });
          }) {}

    std::string Address() const { return _server.Address(); }
    void Answer(int answerStatus, std::string answerBody) {
        // Status and body change under one lock, so a request cannot be answered with the new
        // status and the old body.
        std::lock_guard lock(_mutex);
        status = answerStatus;
        body = std::move(answerBody);
    }

    // Atomic because the handler counts while the test reads it without the lock.
    std::atomic<int> requests{0};

private:
    std::mutex _mutex;
    int status = 200;
    std::string body = "{}";
    testing::LoopbackServer _server;
};

class RemoteConfigTest : public ::testing::Test {
protected:
    std::unique_ptr<RemoteConfigService> Service(std::optional<std::string> address) {
        return std::make_unique<RemoteConfigService>(client, std::move(address),
                                                     profile.Path() / "RemoteConfig.json");
    }

    template <class T>
    T Await(const async::Task<T>& task) {
        // If the task faulted, Result throws, so a test that expects a fault pumps the task itself
        // instead of calling this. With T = void the return statement is still valid.
        EXPECT_TRUE(main.PumpUntilCompleted(task));
        return task.Result();
    }

    // Fetches, activates and answers whether the activation changed anything.
    bool FetchAndActivate(RemoteConfigService& service, std::chrono::seconds cacheExpiration) {
        Await(service.FetchAsync(cacheExpiration));
        return Await(service.ActivateAsync());
    }

    // Each value is built as the exact alternative it should hold, which leaves no conversion to
    // choose between boolean, whole number and text.
    const RemoteConfigValues defaults = {
        {"bombCount", std::int64_t(7)}, {"bombRadius", std::string("2.5")}, {"darkBackground", false}};
    // Destroyed in reverse order: the server and the client go before the pool the client refers
    // to, and the profile directory goes last.
    engine::TemporaryDataDirectory profile{"glimvale-remote-config"};
    async::testing::MainThread main;
    async::ThreadPool pool{1};
    CurlHttpClient client{pool, HttpClientOptions{2000ms, 2000ms}};
    ConfigServer server;
};

TEST_F(RemoteConfigTest, FetchedValuesApplyOnlyOnceActivatedAndTheNextStartBeginsWithThem) {
    // The members cover each kind of value, and "extra" has no default, which shows that a key
    // known only to the server is kept as well.
    server.Answer(200, R"({"bombCount": 9, "bombRadius": 3.25, "darkBackground": true,
                           "extra": "kept"})");
    auto service = Service(server.Address());
    Await(service->SetDefaultsAsync(defaults));
    EXPECT_EQ(service->GetLastFetchStatus(), LastFetchStatus::NoFetchYet);
    EXPECT_FALSE(Await(service->ActivateAsync())) << "nothing was fetched";

    Await(service->FetchAsync(0s));
    EXPECT_EQ(service->GetLastFetchStatus(), LastFetchStatus::Success);
    EXPECT_EQ(service->GetValue("bombCount"), RemoteConfigValue(std::int64_t(7))) << "not yet";
    EXPECT_TRUE(Await(service->ActivateAsync()));
    EXPECT_EQ(service->GetValue("bombCount"), RemoteConfigValue(std::int64_t(9)));
    // Sent as the number 3.25, read as text: decimals have no alternative of their own in the
    // variant.
    EXPECT_EQ(service->GetValue("bombRadius"), RemoteConfigValue(std::string("3.25")));
    EXPECT_EQ(service->GetValue("darkBackground"), RemoteConfigValue(true));
    EXPECT_EQ(service->GetValue("extra"), RemoteConfigValue(std::string("kept")));
    EXPECT_FALSE(service->GetValue("unknown"));

    // The next start, before anything is fetched.
    service = Service(server.Address());
    // The defaults have to be set again, as the file holds only the active values. The 9 from the
    // file still wins over the default 7.
    Await(service->SetDefaultsAsync(defaults));
    EXPECT_EQ(service->GetValue("bombCount"), RemoteConfigValue(std::int64_t(9)));
    // The three defaults are all among the four fetched keys, so the union has four entries.
    EXPECT_EQ(service->GetAll().size(), 4u);
}

TEST_F(RemoteConfigTest, AFetchWithinTheCacheLifetimeAsksNothing) {
    auto service = Service(server.Address());
    FetchAndActivate(*service, 0s);
    EXPECT_EQ(server.requests, 1);
    EXPECT_FALSE(FetchAndActivate(*service, 3600s)) << "the last fetch is young enough";
    EXPECT_EQ(server.requests, 1);
    // Two hours are 7200 s, more than the 3600 s the next fetch accepts.
    main.Advance(std::chrono::hours(2));
    // The server's answer is still "{}", the same as before: true means that a fetched set was
    // waiting, not that a value differs.
    EXPECT_TRUE(FetchAndActivate(*service, 3600s));
    EXPECT_TRUE(FetchAndActivate(*service, 0s)) << "a lifetime of zero always asks";
    // The first, the expired and the zero-lifetime fetch each asked once; the cached one added
    // nothing.
    EXPECT_EQ(server.requests, 3);
}

TEST_F(RemoteConfigTest, AFailedFetchFaultsAndChangesNothing) {
    server.Answer(200, R"({"bombCount": 9})");
    auto service = Service(server.Address());
    Await(service->SetDefaultsAsync(defaults));
    // Sets the active value to 9, different from the default 7, so the checks below can tell an
    // untouched value from a fall back to the default.
    FetchAndActivate(*service, 0s);

    // The first body is valid, so only its status can refuse it, and a wrongly applied value would
    // show as 1. The last one fails on a single member, which must refuse the whole document.
    const struct {
        const char* what;
        int status;
        const char* body;
    } failures[] = {
        {"a server error", 500, R"({"bombCount": 1})"},
        {"not JSON", 200, "<html>"},
        {"not an object", 200, "[1, 2]"},
        {"a value of no kind", 200, R"({"bombCount": null})"},
    };
    for (const auto& failure : failures) {
        server.Answer(failure.status, failure.body);
        // A lifetime of zero is needed here, as the successful fetch above would otherwise count
        // as recent and the bad answer would never be requested.
        const auto fetch = service->FetchAsync(0s);
        EXPECT_TRUE(main.PumpUntilCompleted(fetch));
        EXPECT_TRUE(fetch.IsFaulted()) << failure.what;
        EXPECT_EQ(service->GetLastFetchStatus(), LastFetchStatus::Failure) << failure.what;
        // False shows that the refused answer left no set waiting.
        EXPECT_FALSE(Await(service->ActivateAsync())) << failure.what;
        EXPECT_EQ(service->GetValue("bombCount"), RemoteConfigValue(std::int64_t(9)))
            << failure.what;
    }
}

TEST_F(RemoteConfigTest, WithoutACloudAFetchSucceedsWithNothingNew) {
    auto service = Service(std::nullopt);
    Await(service->SetDefaultsAsync(defaults));
    EXPECT_FALSE(FetchAndActivate(*service, 0s));
    EXPECT_EQ(service->GetLastFetchStatus(), LastFetchStatus::Success);
    EXPECT_EQ(service->GetAll(), defaults);
    // The server is running, but its address was never given to the service.
    EXPECT_EQ(server.requests, 0);
}

TEST_F(RemoteConfigTest, AKeptFileThatCannotBeReadStartsFromTheDefaults) {
    // The temporary stream is closed at the end of this statement, so the cut-off JSON is in the
    // file before the service reads it.
    std::ofstream(profile.Path() / "RemoteConfig.json") << "{\"bombCount\": ";
    // Must exist before the service, because the constructor already reads the file and logs the
    // problem.
    engine::LogCapture log;
    auto service = Service(server.Address());
    Await(service->SetDefaultsAsync(defaults));
    EXPECT_EQ(service->GetAll(), defaults);
    EXPECT_TRUE(log.Contains("cannot be read")) << "the problem is logged";
}

}  // namespace
}  // namespace services
