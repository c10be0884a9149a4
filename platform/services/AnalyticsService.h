#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/HttpClient.h"
#include "platform/services/Telemetry.h"

namespace services {

// What a backend made of one batch.
enum class DeliveryResult {
    Delivered,
    RetryLater,  // nothing kept: the same batch is offered again after the back-off
    Rejected,    // will never be taken (malformed, too large): dropped with a warning
};

// Where batches of analytics events go. Called on the service's worker thread only, one
// batch at a time; an exception counts as RetryLater.
class IAnalyticsBackend {
public:
    virtual ~IAnalyticsBackend() = default;
    virtual DeliveryResult Deliver(std::span<const AnalyticsEvent> batch) = 0;
};

// An event as it is written down: {"name", "session_id", "time" (Unix seconds, UTC),
// "user_id" when someone is signed in, "parameters": {name: value, ...} in their order}.
// Integers stay integers, decimals decimals, texts texts.
nlohmann::ordered_json AnalyticsEventToJson(const AnalyticsEvent& event);

// One JSON line per event, appended to a file in the profile; each batch is flushed to the
// file before the next is taken.
class JsonLinesAnalyticsBackend final : public IAnalyticsBackend {
public:
    explicit JsonLinesAnalyticsBackend(std::filesystem::path path);
    DeliveryResult Deliver(std::span<const AnalyticsEvent> batch) override;

private:
    std::filesystem::path _path;
    std::ofstream _file;
    std::string _line;  // reused
};

// POST {address}/analytics {"events": [...]} with the signed-in player's bearer token.
// Signed out, an unreachable server, 429 and 5xx answers retry later; 400 and 413 reject.
// The token never reaches a log line.
class ServerAnalyticsBackend final : public IAnalyticsBackend {
public:
    using TokenSource = std::function<std::optional<std::string>()>;
    ServerAnalyticsBackend(std::string address, TokenSource token, HttpClientOptions http = {});
    DeliveryResult Deliver(std::span<const AnalyticsEvent> batch) override;

private:
    std::string _address;
    TokenSource _token;
    HttpClientOptions _http;
};

struct AnalyticsServiceOptions {
    // Events waiting to be sent; one more is dropped (one warning a run says so).
    std::size_t capacity = 4096;
    // Events per batch; a queue this long wakes the worker before its timer.
    std::size_t batchSize = 500;
    std::chrono::milliseconds flushInterval{30'000};
    // The back-off of a batch that could not be delivered: the sign-in retries' schedule,
    // doubling from 0.1 s up to 300 s.
    std::chrono::milliseconds firstRetry{100};
    double backOffFactor = 2.0;
    std::chrono::milliseconds maxRetry{300'000};
};

// The analytics service: LogEvent stamps an event with the session, the time and the user
// and puts it on a bounded queue; one worker thread takes the queue in batches, on its
// timer, when a batch is full, or on Flush, and hands each batch to the backend in order,
// retrying one that failed with the back-off before it takes the next. LogEvent holds the
// queue's lock only to move the event in and allocates nothing beyond the event (the
// queue's two buffers are reserved once and swapped). The destructor drains the queue,
// gives each batch still waiting one attempt, and joins the worker.
//
//   services::AnalyticsService analytics(
//       std::make_unique<services::JsonLinesAnalyticsBackend>(profile / "analytics.jsonl"));
//   analytics.LogEvent(services::AnalyticsEvent("level_start", {{"move_count", std::int64_t{25}}}));
class AnalyticsService final : public IAnalytics {
public:
    explicit AnalyticsService(std::unique_ptr<IAnalyticsBackend> backend,
                              AnalyticsServiceOptions options = {});
    ~AnalyticsService() override;
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    void SetUserId(std::optional<std::string> userId) override;
    void LogEvent(AnalyticsEvent event) override;
    void Flush() override;
    std::int64_t SessionId() const override { return _sessionId; }

    // Drains, delivers what it can and joins the worker; later events are dropped. Called
    // by the destructor; the program calls it as it exits.
    void Shutdown();

    std::size_t DroppedEvents() const;

private:
    void Work();
    // Offers the batch until it is taken or rejected; at shutdown once only.
    void Deliver(std::span<const AnalyticsEvent> batch);
    void Drop(std::size_t count, const char* why);

    std::unique_ptr<IAnalyticsBackend> _backend;
    AnalyticsServiceOptions _options;
    std::int64_t _sessionId;

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<AnalyticsEvent> _queue;    // the main thread's side
    std::vector<AnalyticsEvent> _sending;  // the worker's side
    std::shared_ptr<const std::string> _userId;
    bool _flushRequested = false;
    bool _stopping = false;
    bool _warnedFull = false;
    std::size_t _dropped = 0;
    std::thread _worker;
};

}  // namespace services
