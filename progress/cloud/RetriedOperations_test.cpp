/*
 * Checks the waiter, the operation and the client against a clock that the tests move themselves,
 * so back-off steps of minutes can be compared as exact milliseconds. The basic fixture holds that
 * clock together with the main thread's dispatcher. A derived fixture adds a local HTTP server and
 * a real client on a pool thread; its tests pump the main thread until the network has answered,
 * and advance the clock to fire the waits.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/ThreadPool.h"
#include "platform/async/testing/AsyncTestSupport.h"
#include "platform/services/testing/LoopbackServer.h"
#include "progress/cloud/ResilientClient.h"
#include "progress/cloud/ResilientOperation.h"
#include "progress/cloud/TimedWaiter.h"

namespace glimvale {
namespace {

using namespace std::chrono_literals;
using async::Milliseconds;

class RetriedOperationsTest : public ::testing::Test {
protected:
    Milliseconds SinceStart() const {
        return std::chrono::duration_cast<Milliseconds>(main.clock.Now() - start);
    }

    async::testing::MainThread main;
    async::TimePoint start = main.clock.Now();
};

TEST_F(RetriedOperationsTest, WaiterRefusesABackOffFactorBelowOne) {
    try {
        TimedWaiter waiter("Shrinking", 0.5, 0.1, 300.0, 0.0);
        FAIL() << "constructed";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "Backoff factor must be greater than or equal to 1");
    }
}

// At 1.5 s the first retry time of 0.1 s is long past, so the delay is 0 and the coroutine runs to
// its limit check without suspending; 1.5 is above 1.0, and the task is already faulted when the
// call returns.
TEST_F(RetriedOperationsTest, WaiterPastItsLimitTimesOut) {
    TimedWaiter waiter("Limited", 1.0);
    waiter.Start();
    main.clock.Advance(1500ms);
    auto wait = waiter.WaitOnceAsync();
    ASSERT_TRUE(wait.IsFaulted());  // no delay left to wait: fails at once
    try {
        wait.Result();
    } catch (const TimeoutError& error) {
        EXPECT_STREQ(error.what(), "Timed waiter has timed out");
    }
}

// When each attempt of an operation that fails at once begins, after the start.
std::vector<Milliseconds> AttemptTimes(async::testing::MainThread& main, int attempts,
                                       std::function<void()> eachAttempt = {}) {
    const async::TimePoint start = main.clock.Now();
    std::vector<Milliseconds> times;
    ResilientOperation<int> operation([&]() -> async::Task<int> {
        // Recorded before eachAttempt runs: a clock advanced there lengthens this attempt and does
        // not shift its own start.
        times.push_back(std::chrono::duration_cast<Milliseconds>(main.clock.Now() - start));
        if (eachAttempt)
            eachAttempt();
        if (static_cast<int>(times.size()) == attempts)
            return async::FromResult(42);
        // Thrown from the factory itself, not from a task; ResilientOperation turns it into a
        // faulted attempt, which leads to the next wait.
        throw std::runtime_error("unreachable");
    });
    auto result = operation.PerformTaskAsync();
    EXPECT_TRUE(main.RunTimersUntil([&] { return result.IsCompleted(); }, 24h));
    EXPECT_EQ(result.Result(), 42);
    return times;
}

TEST_F(RetriedOperationsTest, AttemptsFollowTheBackOffFromTheStart) {
    EXPECT_EQ(AttemptTimes(main, 5),
              (std::vector<Milliseconds>{0ms, 100ms, 200ms, 400ms, 800ms}));
}

TEST_F(RetriedOperationsTest, AnAttemptSlowerThanItsStepIsRetriedAtOnce) {
    int attempt = 0;
    // The second attempt takes 250 ms: past the 200 ms step, so the third follows at once.
    const auto times = AttemptTimes(main, 4, [&] {
        if (++attempt == 2)
            main.clock.Advance(250ms);
    });
    // The fourth attempt at 400 ms shows that steps count from the start: the third wait lasts 400
    // - 350 = 50 ms.
    EXPECT_EQ(times, (std::vector<Milliseconds>{0ms, 100ms, 350ms, 400ms}));
}

TEST_F(RetriedOperationsTest, AtTheCeilingAttemptsStayTheCeilingApart) {
    // Seventeen attempts take sixteen waits. The thirteenth goes from 204.8 to 300 s and settles
    // the retry time; the three after it measure from the end of the previous wait and reach 600,
    // 900 and 1200 s, well within the 24 h that AttemptTimes allows.
    const auto times = AttemptTimes(main, 17);
    // 0.1 s doubling: 0.1 ... 102.4, 204.8, then 300 from the start, then 300 s apart.
    EXPECT_EQ(times[11], 102'400ms);
    EXPECT_EQ(times[12], 204'800ms);
    EXPECT_EQ(times[13], 300'000ms);
    for (std::size_t i = 14; i < times.size(); ++i)
        EXPECT_EQ(times[i] - times[i - 1], 300s) << "attempt " << i;
}

TEST_F(RetriedOperationsTest, FailingFactoryAndLimitEndTheOperationWithTheWaitersTimeOut) {
    int attempts = 0;
    ResilientOperation<void> operation(
        [&]() -> async::Task<void> {
            ++attempts;
            throw std::runtime_error("still down");
        },
        1.0);
    // The limit is checked after a wait, not during it. The wait begun at 0.8 s lasts until 1.6 s
    // although the limit of 1.0 s falls inside it, and a sixth attempt is not made.
    auto result = operation.PerformTaskAsync();
    ASSERT_TRUE(main.RunTimersUntil([&] { return result.IsCompleted(); }, 10s));
    EXPECT_THROW(result.Result(), TimeoutError);
    EXPECT_EQ(SinceStart(), 1600ms);  // attempts at 0, .1, .2, .4, .8; the wait to 1.6 s fails
    EXPECT_EQ(attempts, 5);
}

// The exception leaves the factory as a plain throw; Attempt stores it in a task that counts as
// cancelled, and PerformTaskAsync rethrows it from Result instead of waiting. The first two
// attempts fail, the third at 200 ms stops the operation, and no timer is left behind.
TEST_F(RetriedOperationsTest, CancelledAttemptEndsTheOperation) {
    int attempts = 0;
    ResilientOperation<int> operation([&]() -> async::Task<int> {
        if (++attempts == 3)
            throw async::OperationCanceledError();
        throw std::runtime_error("still down");
    });
    auto result = operation.PerformTaskAsync();
    ASSERT_TRUE(main.RunTimersUntil([&] { return result.IsCompleted(); }, 10s));
    EXPECT_TRUE(result.IsCanceled());
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(main.dispatcher.PendingTimers(), 0u);
}

// A client that answers from a script, for the failures a real server cannot stage.
class ScriptedClient final : public services::IHttpClient {
public:
    // Called for each request, so a test may replace it between two calls on the same client. It
    // must be set before the first one: an empty std::function throws when called.
    std::function<async::Task<services::HttpResponse>(const std::string&)> answer;
    async::Task<services::HttpResponse> SendAsync(services::HttpRequest request) override {
        return answer(request.url);
    }
};

TEST_F(RetriedOperationsTest, TimeOutAnswersNothingAndOtherErrorsArePassedOn) {
    ScriptedClient client;
    ResilientClient resilient(client);
    client.answer = [](const std::string&) {
        return async::Task<services::HttpResponse>::FromException(
            std::make_exception_ptr(services::HttpTimeoutError("slow")));
    };
    auto timedOut = resilient.GetAsync("https://cloud.example.org/getJWT");
    // A time-out is answered without a back-off step, so the task is complete before any timer has
    // run.
    ASSERT_TRUE(timedOut.IsCompleted());
    EXPECT_EQ(timedOut.Result(), std::nullopt);

    client.answer = [](const std::string&) {
        return async::Task<services::HttpResponse>::FromException(
            std::make_exception_ptr(services::HttpRequestError("refused")));
    };
    auto failed = resilient.GetAsync("https://cloud.example.org/getJWT");
    EXPECT_THROW(failed.Result(), services::HttpRequestError);
}

// Routes: "/token" answers 200; "/moved" 307 to "/token"; "/missing" 404; "/busy" 504 the
// first time, then 200; "/hop/N" 307 to "/hop/N+1" for ever; "/to-https" a 308 to https on
// the same machine; "/away" a 302 to plain http elsewhere.
class ResilientClientTest : public RetriedOperationsTest {
protected:
    // The handlers run on the server's threads while the test body runs on its own, hence the
    // atomics and the mutex around paths.
    ResilientClientTest()
        : server([this](httplib::Server& routes) {
              auto count = [this](const httplib::Request& request) {
                  ++requests;
                  std::lock_guard lock(mutex);
                  paths.push_back(request.path);
              };
              auto redirect = [](httplib::Response& response, int status, std::string to) {
                  response.status = status;
                  response.set_header("Location", to);
              };
              // Copied by value, count and redirect live on in the handlers after this set-up
              // function has returned.
              routes.Get("/token", [=](const httplib::Request& request, httplib::Response& response) {
                  count(request);
                  response.set_content("token", "text/plain");
              });
              routes.Get("/moved", [=](const httplib::Request& request, httplib::Response& response) {
                  count(request);
                  redirect(response, 307, "/token");
              });
              routes.Get("/missing", [=](const httplib::Request& request, httplib::Response& response) {
                  count(request);
                  response.status = 404;
              });
              routes.Get("/busy", [=, this](const httplib::Request& request, httplib::Response& response) {
                  count(request);
                  response.status = busyOnce.exchange(false) ? 504 : 200;
              });
              routes.Get(R"(/hop/(\d+))", [=](const httplib::Request& request, httplib::Response& response) {
                  count(request);
                  redirect(response, 307, "/hop/" + std::to_string(std::stoi(request.matches[1]) + 1));
              });
              routes.Get("/to-https", [=, this](const httplib::Request& request, httplib::Response& response) {
                  count(request);
                  // The port is read when a request arrives; while the routes are being
                  // registered, server is still under construction.
                  redirect(response, 308, "https://127.0.0.1:" + std::to_string(server.Port()) + "/token");
              });
              routes.Get("/away", [=](const httplib::Request& request, httplib::Response& response) {
                  count(request);
                  redirect(response, 302, "http://cloud.example.org/token");
              });
              // Answers the credential it was sent; reached directly or from another origin.
              routes.Get("/credential", [=](const httplib::Request& request, httplib::Response& response) {
                  count(request);
                  // An absent header reads as an empty string, so a dropped credential shows as an
                  // empty body.
                  response.set_content(request.get_header_value("X-Credential"), "text/plain");
              });
              routes.Get("/to-credential", [=](const httplib::Request& request, httplib::Response& response) {
                  count(request);
                  redirect(response, 307, "/credential");
              });
              routes.Get("/elsewhere-to-credential", [=, this](const httplib::Request& request,
                                                               httplib::Response& response) {
                  count(request);
                  // The same server under another host name: the authorities differ as text, which
                  // makes it another origin.
                  redirect(response, 307, "http://localhost:" + std::to_string(server.Port()) + "/credential");
              });
          }) {}

    // pool, http and client are declared in this order because each later one refers to the one
    // before.
    async::ThreadPool pool{1};
    services::CurlHttpClient http{pool};
    ResilientClient client{http};
    std::atomic<int> requests = 0;
    std::atomic<bool> busyOnce = true;
    std::mutex mutex;
    std::vector<std::string> paths;
    // Last, so that it is built after the counters its handlers use and destroyed before them.
    services::testing::LoopbackServer server;
};

TEST_F(ResilientClientTest, RedirectIsFollowedAfterTheFirstBackOffStep) {
    auto response = client.GetAsync(server.Url("/moved"));
    // One pending timer means that the 307 has arrived and its back-off step is running. The
    // second request waits for that step: nothing at 99 ms, sent at 100 ms.
    ASSERT_TRUE(main.PumpUntil([&] { return main.dispatcher.PendingTimers() == 1; }));
    EXPECT_EQ(requests, 1);
    main.Advance(99ms);
    EXPECT_EQ(main.dispatcher.PendingTimers(), 1u);
    main.Advance(1ms);
    ASSERT_TRUE(main.PumpUntilCompleted(response));
    ASSERT_TRUE(response.Result());
    EXPECT_EQ(response.Result()->status, 200);
    EXPECT_EQ(response.Result()->body, "token");
    EXPECT_EQ(paths, (std::vector<std::string>{"/moved", "/token"}));
}

struct StatusCase {
    const char* path;
    int status;
    int requests;
    Milliseconds took;
};

TEST_F(ResilientClientTest, StatusDecidesBetweenAnsweringAndAskingAgain) {
    // Ten redirects end at the tenth step, 0.1 * 2^9 = 51.2 s after the start; the steps do not
    // add up, since they all count from there. /to-https is stopped by the change of scheme, /away
    // by IsAllowed, since its scheme is the same.
    const StatusCase cases[] = {
        {"/missing", 404, 1, 0ms},
        {"/busy", 200, 2, 100ms},
        {"/hop/0", 307, 11, 51'200ms},  // ten redirects followed, the eleventh answered
        {"/to-https", 308, 1, 0ms},
        {"/away", 302, 1, 0ms},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.path);
        requests = 0;
        const async::TimePoint began = main.clock.Now();
        auto response = client.GetAsync(server.Url(c.path));
        ASSERT_TRUE(main.DriveUntilCompleted(response));
        ASSERT_TRUE(response.Result());
        EXPECT_EQ(response.Result()->status, c.status);
        EXPECT_EQ(requests, c.requests);
        EXPECT_EQ(main.clock.Now() - began, c.took);
    }
}

TEST_F(ResilientClientTest, HeadersFollowARedirectOnlyToTheSameOrigin) {
    const std::pair<const char*, const char*> cases[] = {
        {"/to-credential", "secret"}, {"/elsewhere-to-credential", ""}};
    for (const auto& [path, seen] : cases) {
        SCOPED_TRACE(path);
        auto response = client.GetAsync(server.Url(path), {{"X-Credential", "secret"}});
        ASSERT_TRUE(main.DriveUntilCompleted(response));
        ASSERT_TRUE(response.Result());
        EXPECT_EQ(response.Result()->status, 200);
        EXPECT_EQ(response.Result()->body, seen);
    }
}

}  // namespace
}  // namespace glimvale
