/*
 * Drives the analytics service against a scripted backend, a real file and a local HTTP server.
 * The service tests avoid the timer by setting its interval to an hour, so events move only
 * through batch size, Flush or Shutdown. Most of them call Shutdown before checking results,
 * because it joins the worker and leaves nothing in flight. LogCapture is used where a warning, or
 * the absence of a secret in one, is part of what is checked.
 */
#include "platform/services/AnalyticsService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <unistd.h>

#include "platform/engine/Debug.h"
#include "platform/services/testing/LoopbackServer.h"
#include "platform/services/testing/RecordingAnalyticsBackend.h"

namespace services {
namespace {

using Answer = testing::RecordingAnalyticsBackend::Answer;
using namespace std::chrono_literals;

// The number appears in both the name and the parameter "n", so a test can tell order and content
// apart.
AnalyticsEvent Numbered(int n) {
    return AnalyticsEvent{"event_" + std::to_string(n), {{"n", std::int64_t{n}}}};
}

// The end is left out: 0 to 4 gives event_0 to event_3.
std::vector<std::string> NumberedNames(int from, int to) {
    std::vector<std::string> names;
    for (int n = from; n < to; ++n)
        names.push_back("event_" + std::to_string(n));
    return names;
}

// A service whose timer never fires in a test: only size, Flush and Shutdown move events.
struct ServiceWithRecorder {
    explicit ServiceWithRecorder(AnalyticsServiceOptions options,
                                 std::deque<Answer> script = {}) {
        auto owned = std::make_unique<testing::RecordingAnalyticsBackend>(std::move(script));
        // Kept before the move. The service owns the backend, so this pointer is valid only while
        // the service lives, which includes the time after Shutdown.
        backend = owned.get();
        options.flushInterval = 1h;
        // Short, so the retries in a script take milliseconds.
        options.firstRetry = 1ms;
        service = std::make_unique<AnalyticsService>(std::move(owned), options);
    }
    testing::RecordingAnalyticsBackend* backend;
    std::unique_ptr<AnalyticsService> service;
};

// The user is set before the first event because an event takes the user known when it is logged.
TEST(AnalyticsServiceTest, KeepsTheOrderInBatchesOfItsSizeAndShutdownDeliversTheRest) {
    ServiceWithRecorder analytics({.capacity = 100, .batchSize = 3});
    analytics.service->SetUserId("player-7");
    for (int n = 0; n < 10; ++n)
        analytics.service->LogEvent(Numbered(n));
    analytics.service->Shutdown();

    EXPECT_EQ(analytics.backend->Names(), NumberedNames(0, 10));
    for (const auto& batch : analytics.backend->Batches()) {
        // Only an upper bound is checked: the worker may take the queue at different lengths, so
        // how ten events split depends on timing.
        EXPECT_LE(batch.size(), 3u);
        for (const AnalyticsEvent& event : batch) {
            EXPECT_EQ(event.sessionId, analytics.service->SessionId());
            ASSERT_TRUE(event.userId);
            EXPECT_EQ(*event.userId, "player-7");
            EXPECT_GT(event.unixSeconds, 1'600'000'000);
        }
    }
    EXPECT_EQ(analytics.service->DroppedEvents(), 0u);
    analytics.service->LogEvent(Numbered(10));  // after the end: dropped without a word
    EXPECT_EQ(analytics.service->DroppedEvents(), 1u);
}

// The batch size is above the capacity, so the queue never gets long enough to wake the worker. It
// fills with the first 4 of 9 events and the other 5 are dropped.
TEST(AnalyticsServiceTest, AFullQueueDropsWhatComesWithOneWarningAndKeepsWhatItHeld) {
    engine::LogCapture log;
    ServiceWithRecorder analytics({.capacity = 4, .batchSize = 100});
    for (int n = 0; n < 9; ++n)
        analytics.service->LogEvent(Numbered(n));
    EXPECT_EQ(analytics.service->DroppedEvents(), 5u);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
    EXPECT_TRUE(log.Contains("analytics queue is full"));

    analytics.service->Shutdown();
    EXPECT_EQ(analytics.backend->Names(), NumberedNames(0, 4));
}

// The script answers the attempts in order, whichever batch they are for. A retry and an exception
// both lead to another offer of the same batch, while a refusal moves on to the next.
TEST(AnalyticsServiceTest, ABatchThatFailedIsRetriedBeforeTheNextAndARejectedOneIsDropped) {
    engine::LogCapture log;
    ServiceWithRecorder analytics(
        {.capacity = 100, .batchSize = 2},
        {Answer::RetryLater, Answer::Throw, Answer::Deliver, Answer::Reject, Answer::Deliver});
    for (int n = 0; n < 6; ++n)
        analytics.service->LogEvent(Numbered(n));
    analytics.service->Flush();
    // Waits before shutting down because a shutdown during the first batch's back-off would leave
    // it a single attempt, and the script's second answer is a failure.
    ASSERT_TRUE(analytics.backend->WaitForEvents(4));
    analytics.service->Shutdown();

    // 0-1 after two failures; 2-3 refused; 4-5 taken.
    EXPECT_EQ(analytics.backend->Names(), (std::vector<std::string>{"event_0", "event_1",
                                                                    "event_4", "event_5"}));
    // Three attempts for the first batch, one for the refused and one for the last.
    EXPECT_EQ(analytics.backend->Attempts(), 5);
    EXPECT_EQ(analytics.service->DroppedEvents(), 2u);
    EXPECT_TRUE(log.Contains("the backend broke"));
    EXPECT_TRUE(log.Contains("2 analytics events were dropped: the backend refused them"));
}

// The single event is dropped whether the shutdown comes before the first offer or during the wait
// after it, since the wait ends as soon as the service is stopping.
TEST(AnalyticsServiceTest, ShutdownEndsAWaitForABackendThatKeepsFailing) {
    engine::LogCapture log;
    std::deque<Answer> alwaysFailing(1000, Answer::RetryLater);
    auto owned = std::make_unique<testing::RecordingAnalyticsBackend>(alwaysFailing);
    // Waits of a minute between attempts: only the shutdown can end this test quickly.
    AnalyticsService service(std::move(owned),
                             {.batchSize = 1, .flushInterval = 1h, .firstRetry = 60s});
    service.LogEvent(Numbered(0));
    service.Shutdown();
    EXPECT_EQ(service.DroppedEvents(), 1u);
    EXPECT_TRUE(log.Contains("could not be delivered before the game ended"));
}

// Gives each test its own temporary directory and removes it afterwards. The "profile" directory
// inside is not made here, so the backend has to create it.
class AnalyticsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Not const, as mkdtemp writes the name it chose over the X's in place.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "glimvale-analytics-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _directory = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(_directory); }

    // The parse throws on a malformed line, so reading the file also checks that each line is
    // whole JSON.
    std::vector<nlohmann::ordered_json> Lines() const {
        std::ifstream file(File());
        std::vector<nlohmann::ordered_json> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }
    std::filesystem::path File() const { return _directory / "profile" / "analytics.jsonl"; }

    std::filesystem::path _directory;
};

// Each pass of the loop is one run of the game: the service's destructor delivers the event and
// joins the worker before the next run opens the same file. Only the first run sets a user, so the
// second line must lack the key altogether.
TEST_F(AnalyticsFileTest, LinesParseBackWithTheirTypesAndALaterRunAppends) {
    for (int run = 0; run < 2; ++run) {
        AnalyticsService service(std::make_unique<JsonLinesAnalyticsBackend>(File()));
        if (run == 0)
            service.SetUserId("player-1");
        service.LogEvent(AnalyticsEvent{"level_start",
                          {{"move_count", std::int64_t{25}},
                           {"price", 1299.99},
                           {"is_first_start", std::string("True")},
                           {"quote", std::string("a \"b\"\n\xff")}}});
    }
    const std::vector<nlohmann::ordered_json> lines = Lines();
    // The quote parameter contains a line break, so two lines also show that it was escaped.
    ASSERT_EQ(lines.size(), 2u);
    const nlohmann::ordered_json& first = lines[0];
    EXPECT_EQ(first["name"], "level_start");
    EXPECT_EQ(first["user_id"], "player-1");
    EXPECT_FALSE(lines[1].contains("user_id"));
    EXPECT_TRUE(first["session_id"].is_number_integer());
    EXPECT_NE(first["session_id"], lines[1]["session_id"]);
    const nlohmann::ordered_json& parameters = first["parameters"];
    EXPECT_TRUE(parameters["move_count"].is_number_integer());
    EXPECT_EQ(parameters["move_count"], 25);
    EXPECT_DOUBLE_EQ(parameters["price"].get<double>(), 1299.99);
    EXPECT_EQ(parameters["is_first_start"], "True");
    EXPECT_EQ(parameters["quote"], "a \"b\"\n\xEF\xBF\xBD");  // a broken byte is replaced
    // The parameters keep the order they were given in.
    std::vector<std::string> order;
    for (const auto& item : parameters.items())
        order.push_back(item.key());
    EXPECT_EQ(order, (std::vector<std::string>{"move_count", "price", "is_first_start", "quote"}));
}

// The handler runs on the server's side while the test waits in Deliver, so what it records is
// kept behind a mutex.
TEST(ServerAnalyticsBackendTest, PostsTheBatchWithTheTokenAndTellsRetryFromRefusal) {
    std::mutex mutex;
    std::vector<int> statuses{503, 200, 400};
    std::vector<std::string> bodies;
    std::vector<std::string> authorizations;
    testing::LoopbackServer server([&](httplib::Server& routes) {
        routes.Post("/analytics", [&](const httplib::Request& request, httplib::Response& response) {
            const std::lock_guard lock(mutex);
            bodies.push_back(request.body);
            authorizations.push_back(request.get_header_value("Authorization"));
            // The first request gets 503, the second 200 and the third 400; further ones would
            // repeat the last.
            response.status = statuses[std::min(bodies.size(), statuses.size()) - 1];
            response.set_content("{}", "application/json");
        });
    });
    std::optional<std::string> token;
    // The added slash checks that the address is trimmed, as the route is exactly "/analytics".
    // The token is captured by reference, so setting it later signs the player in for this same
    // backend.
    ServerAnalyticsBackend backend(server.Address() + "/", [&] { return token; });
    const std::vector<AnalyticsEvent> batch{Numbered(1), Numbered(2)};

    EXPECT_EQ(backend.Deliver(batch), DeliveryResult::RetryLater);  // nobody signed in
    // Without a token no request may be sent at all.
    EXPECT_TRUE(bodies.empty());
    token = "secret-session-token";
    // Started before the first request that carries the token, so that the check at the end covers
    // each warning from then on.
    engine::LogCapture log;
    EXPECT_EQ(backend.Deliver(batch), DeliveryResult::RetryLater);  // 503
    EXPECT_EQ(backend.Deliver(batch), DeliveryResult::Delivered);
    EXPECT_EQ(backend.Deliver(batch), DeliveryResult::Rejected);  // 400
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(authorizations[1], "Bearer secret-session-token");
    const nlohmann::json sent = nlohmann::json::parse(bodies[1]);
    ASSERT_EQ(sent["events"].size(), 2u);
    EXPECT_EQ(sent["events"][0]["name"], "event_1");
    EXPECT_EQ(sent["events"][1]["parameters"]["n"], 2);

    // Nothing is expected to listen on this port, so the failed connection has to come back as a
    // retry and not as an exception.
    ServerAnalyticsBackend unreachable("http://127.0.0.1:1", [&] { return token; });
    EXPECT_EQ(unreachable.Deliver(batch), DeliveryResult::RetryLater);
    for (const engine::LogEntry& entry : log.Entries())
        EXPECT_EQ(entry.message.find("secret-session-token"), std::string::npos) << entry.message;
}

}  // namespace
}  // namespace services
