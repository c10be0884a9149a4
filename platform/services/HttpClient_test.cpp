/*
 * Runs the real client against an HTTP server on this machine, so time limits, refusals and
 * cancellation are exercised over actual sockets. The fixture's tests start a request on the pool,
 * pump the main thread until the task completes and then read the response or the exception from
 * the task. SendHttpRequest needs neither pool nor pump, since it blocks the calling thread. The
 * last test builds its own pool and client because it destroys both in the middle of a request.
 */
#include "platform/services/HttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <string>
#include <thread>

#include "platform/async/ThreadPool.h"
#include "platform/async/testing/AsyncTestSupport.h"
#include "platform/services/testing/LoopbackServer.h"

namespace services {
namespace {

using namespace std::chrono_literals;

// Member order matters: the client holds a reference to the pool, so the pool is declared before
// it and destroyed after it.
class HttpClientTest : public ::testing::Test {
protected:
    // The outcome of one GET, pumping the main thread until it came.
    HttpResponse Get(const std::string& url) {
        auto task = client.GetAsync(url);
        // A non-fatal check, because ASSERT_TRUE can only stand in a function that returns void.
        // Result throws if the task faulted, so a test that uses Get expects a response.
        EXPECT_TRUE(main.PumpUntilCompleted(task));
        return task.Result();
    }

    async::testing::MainThread main;
    async::ThreadPool pool{2};
    CurlHttpClient client{pool, HttpClientOptions{2000ms, 2000ms}};
};

TEST_F(HttpClientTest, AnswersStatusHeadersAndBodyAndFollowsNoRedirect) {
    testing::LoopbackServer server([](httplib::Server& routes) {
        routes.Get("/token", [](const httplib::Request& request, httplib::Response& response) {
            response.set_header("X-Device", request.get_param_value("deviceId"));
            response.set_content("header.payload.signature", "text/plain");
        });
        // The target of this redirect exists and would answer 200, so a client that followed it
        // could not report 307.
        routes.Get("/moved", [](const httplib::Request&, httplib::Response& response) {
            response.status = 307;
            response.set_header("Location", "/token");
        });
        routes.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
        });
    });

    // The escape must reach the server as it is: %26 decodes to "&" within the value, giving
    // "a&b". Unescaped on the way, it would split the query into deviceId=a and a second parameter
    // b.
    const HttpResponse token = Get(server.Url("/token?deviceId=a%26b"));
    EXPECT_EQ(token.status, 200);
    EXPECT_EQ(token.body, "header.payload.signature");
    EXPECT_EQ(token.Header("x-device"), "a&b");
    EXPECT_TRUE(token.IsSuccessStatusCode());

    const HttpResponse moved = Get(server.Url("/moved"));
    EXPECT_EQ(moved.status, 307);
    EXPECT_EQ(moved.Header("Location"), "/token");

    EXPECT_EQ(Get(server.Url("/missing")).status, 404);
}

TEST_F(HttpClientTest, FailuresFaultTheTaskWithTheirKind) {
    // Declared outside the block so that they outlive the server, whose handler uses them by
    // reference on another thread.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<int> requests = 0;
    {
        testing::LoopbackServer server([&](httplib::Server& routes) {
            routes.Get("/slow", [&](const httplib::Request&, httplib::Response& response) {
                ++requests;
                std::unique_lock lock(mutex);
                released.wait(lock, [&] { return release; });
                response.set_content("late", "text/plain");
            });
        });
        // The connection to this machine is made quickly, so it is the 100 ms limit for the whole
        // request that ends this one, not the 2000 ms for connecting.
        CurlHttpClient impatient(pool, HttpClientOptions{2000ms, 100ms});
        auto slow = impatient.GetAsync(server.Url("/slow"));
        ASSERT_TRUE(main.PumpUntilCompleted(slow));
        EXPECT_THROW(slow.Result(), HttpTimeoutError);
        {
            // The handler is still waiting although the client has given up. It has to be let go
            // before the server leaves this scope, as nothing later would wake it.
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
    }
    // A timed-out request that was sent again would be counted twice.
    EXPECT_EQ(requests, 1);

    // Nobody listens on the closed server's port any more, or on port 1.
    auto refused = client.GetAsync("http://127.0.0.1:1/");
    ASSERT_TRUE(main.PumpUntilCompleted(refused));
    // The base type also admits HttpTimeoutError, so the check holds on a system that lets the
    // attempt run into its time limit instead of refusing it.
    EXPECT_THROW(refused.Result(), HttpRequestError);

    // One address for each ground of refusal: plain http to another machine, a scheme other than
    // http and https even though the host is local, and a text with no scheme.
    for (const char* forbidden : {"http://cloud.example.org/getJWT", "ftp://127.0.0.1/", "x"}) {
        SCOPED_TRACE(forbidden);
        auto task = client.GetAsync(forbidden);
        ASSERT_TRUE(task.IsFaulted());  // refused before any request is made
        EXPECT_THROW(task.Result(), HttpRequestError);
    }
}

TEST(SendHttpRequestTest, PostsTheBodyAndHeadersAndReusesNothingOfTheLastRequest) {
    testing::LoopbackServer server([](httplib::Server& routes) {
        routes.Post("/documents/get", [](const httplib::Request& request, httplib::Response& response) {
            // Echoes what arrived with "|" between the parts. A missing header reads as an empty
            // text, so a bare "|" from /plain means neither an Authorization header nor a body was
            // sent.
            response.set_content(request.get_header_value("Authorization") + "|" +
                                     request.get_header_value("Content-Type") + "|" + request.body,
                                 "text/plain");
        });
        routes.Get("/plain", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_header_value("Authorization") + "|" + request.body,
                                 "text/plain");
        });
    });
    const HttpClientOptions options{2000ms, 2000ms};
    const HttpRequest post{"POST", server.Url("/documents/get"),
                           {{"Authorization", "Bearer abc"}, {"Content-Type", "application/json"}},
                           std::string(100'000, 'x')};
    EXPECT_EQ(SendHttpRequest(post, options).body,
              "Bearer abc|application/json|" + std::string(100'000, 'x'));
    // The same thread's next request starts afresh: no method, header or body carried over.
    EXPECT_EQ(SendHttpRequest({"GET", server.Url("/plain"), {}, {}}, options).body, "|");
    // Without a task to carry it, the refusal is thrown straight at the caller.
    EXPECT_THROW(SendHttpRequest({"POST", "http://cloud.example.org/", {}, "x"}, options),
                 HttpRequestError);
}

// A server that answers after 30 s, or a byte at a time, never holds up the client's end: the
// requests under way are given up and the workers are free within a second.
TEST(CurlHttpClientTest, ItsEndGivesUpRequestsAServerAnswersSlowly) {
    struct Slow {
        const char* name;
        void (*answer)(httplib::Response&, const std::atomic<bool>& done);
    };
    const Slow servers[] = {
        {"an answer after 30 s",
         [](httplib::Response& response, const std::atomic<bool>& done) {
             // 3000 waits of 10 ms make the 30 s. Looking at the flag between them lets the
             // handler end soon after the test has finished with it.
             for (int waited = 0; waited < 3000 && !done; ++waited)
                 std::this_thread::sleep_for(10ms);
             response.set_content("{}", "application/json");
         }},
        {"a byte at a time",
         [](httplib::Response& response, const std::atomic<bool>& done) {
             // The server calls the provider again and again, with the bytes sent so far: 300
             // single bytes at 100 ms each last 30 s. Data keeps trickling in, so a limit on
             // silence alone would not end this request. Returning false ends the answer.
             response.set_chunked_content_provider(
                 "application/json", [&done](std::size_t sent, httplib::DataSink& sink) {
                     std::this_thread::sleep_for(100ms);
                     return !done && sent < 300 && sink.write("{", 1);
                 });
         }},
    };
    for (const Slow& slow : servers) {
        SCOPED_TRACE(slow.name);
        // Both flags are declared before the server, so they are still there for a handler that
        // runs until the server is gone.
        std::atomic<bool> done = false;
        std::atomic<bool> asked = false;
        testing::LoopbackServer server([&](httplib::Server& routes) {
            routes.Get("/config", [&](const httplib::Request&, httplib::Response& response) {
                asked = true;
                slow.answer(response, done);
            });
        });
        async::testing::MainThread main;
        auto pool = std::make_unique<async::ThreadPool>(1);
        // The default options allow a request 30 s, so an end within one second can only come from
        // the cancellation.
        auto client = std::make_unique<CurlHttpClient>(*pool);
        const auto request = client->GetAsync(server.Url("/config"));
        // Waits until the server has the request in hand. Otherwise the client might be destroyed
        // before the request was sent, and the slow answer would never be tested.
        while (!asked)
            std::this_thread::yield();

        const auto leaving = std::chrono::steady_clock::now();
        // The client goes first because it refers to the pool. Its end cancels the request, which
        // frees the only worker before the pool is destroyed.
        client.reset();
        pool.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - leaving, 1s);
        // Lets what the worker posted reach the main thread. The task can still be read although
        // its client and pool are gone.
        main.dispatcher.Pump();
        EXPECT_TRUE(request.IsFaulted());
        EXPECT_THROW(request.Result(), HttpCancelledError);
        // Ends the handler before the server is destroyed at the close of this round; it could
        // otherwise go on for the rest of its 30 s.
        done = true;
    }
}

}  // namespace
}  // namespace services
