/*
 * Carries analytics events from the callers that log them to a backend on one worker thread.
 * LogEvent fills _queue under _mutex; Work swaps that buffer with the empty _sending and delivers
 * without the lock, so a slow disk or server does not hold up logging. Deliver stays with one
 * batch until it is taken, refused or given up at shutdown, and Drop counts what is lost. _wake
 * serves both the wait for work and the wait between retries, so each wait tests its own
 * condition.
 */
#include "platform/services/AnalyticsService.h"

#include <algorithm>
#include <random>
#include <utility>

#include "platform/engine/Debug.h"

namespace services {

namespace {

std::int64_t NewSessionId() {
    std::random_device device;
    const auto high = static_cast<std::uint64_t>(device());
    const auto low = static_cast<std::uint64_t>(device());
    // Positive, so every reader takes it as the same number.
    return static_cast<std::int64_t>(((high << 32) | low) & 0x7fff'ffff'ffff'ffffULL);
}

std::int64_t UnixSecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

nlohmann::ordered_json AnalyticsEventToJson(const AnalyticsEvent& event) {
    nlohmann::ordered_json json;
    json["name"] = event.name;
    json["session_id"] = event.sessionId;
    json["time"] = event.unixSeconds;
    if (event.userId)
        json["user_id"] = *event.userId;
    // Parameters must stay the last key added: ordered_json keeps its members in a vector, and
    // adding another could leave this reference dangling.
    nlohmann::ordered_json& parameters = json["parameters"] = nlohmann::ordered_json::object();
    for (const AnalyticsParameter& parameter : event.parameters)
        std::visit([&](const auto& value) { parameters[parameter.name] = value; },
                   parameter.value);
    return json;
}

// The file backend.

JsonLinesAnalyticsBackend::JsonLinesAnalyticsBackend(std::filesystem::path path)
    : _path(std::move(path)) {}

// The file is opened on the first batch and again after a failure, which closes it. An error from
// creating the directory is ignored because the open that follows fails too and asks for a retry.
DeliveryResult JsonLinesAnalyticsBackend::Deliver(std::span<const AnalyticsEvent> batch) {
    if (!_file.is_open()) {
        std::error_code ignored;
        std::filesystem::create_directories(_path.parent_path(), ignored);
        _file.open(_path, std::ios::app | std::ios::binary);
        if (!_file)
            return DeliveryResult::RetryLater;
    }
    for (const AnalyticsEvent& event : batch) {
        // With no indent and line breaks escaped, an event stays on one line. The replace handler
        // matters: by default dump throws on invalid UTF-8, which the service would take as a
        // failed delivery and retry, holding up the events behind it.
        _line = AnalyticsEventToJson(event).dump(-1, ' ', false,
                                                 nlohmann::json::error_handler_t::replace);
        _line += '\n';
        _file.write(_line.data(), static_cast<std::streamsize>(_line.size()));
    }
    // Buffered writes may fail only when flushed, so the stream is tested after this.
    _file.flush();
    if (!_file) {
        // A half-written batch is written again whole: a reader skips the broken line.
        _file.close();
        return DeliveryResult::RetryLater;
    }
    return DeliveryResult::Delivered;
}

// The server backend.

ServerAnalyticsBackend::ServerAnalyticsBackend(std::string address, TokenSource token,
                                               HttpClientOptions http)
    : _address(std::move(address)), _token(std::move(token)), _http(std::move(http)) {
    // Deliver adds "/analytics", so a trailing slash here would double it.
    while (!_address.empty() && _address.back() == '/')
        _address.pop_back();
}

DeliveryResult ServerAnalyticsBackend::Deliver(std::span<const AnalyticsEvent> batch) {
    const std::optional<std::string> token = _token ? _token() : std::nullopt;
    if (!token)
        return DeliveryResult::RetryLater;  // kept until someone signs in
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const AnalyticsEvent& event : batch)
        events.push_back(AnalyticsEventToJson(event));
    const HttpRequest request{
        "POST", _address + "/analytics",
        {{"Authorization", "Bearer " + *token}, {"Content-Type", "application/json"}},
        nlohmann::ordered_json{{"events", std::move(events)}}.dump(
            -1, ' ', false, nlohmann::json::error_handler_t::replace)};
    HttpResponse response;
    try {
        response = SendHttpRequest(request, _http);
    } catch (const HttpRequestError& error) {
        engine::Debug::LogWarning(std::string("Analytics could not reach the game's server: ") +
                                  error.what());
        return DeliveryResult::RetryLater;
    }
    if (response.IsSuccessStatusCode())
        return DeliveryResult::Delivered;
    // These two answers concern the batch itself, so sending it again would not help. Other
    // failures, 401 included, are retried.
    if (response.status == 400 || response.status == 413) {
        engine::Debug::LogWarning("The game's server refused an analytics batch (" +
                                  std::to_string(response.status) + "): " + response.body);
        return DeliveryResult::Rejected;
    }
    return DeliveryResult::RetryLater;
}

// The service.

AnalyticsService::AnalyticsService(std::unique_ptr<IAnalyticsBackend> backend,
                                   AnalyticsServiceOptions options)
    : _backend(std::move(backend)), _options(options), _sessionId(NewSessionId()) {
    _options.capacity = std::max<std::size_t>(_options.capacity, 1);
    // A batch size of 0 would keep the loop in Work from ever advancing.
    _options.batchSize = std::max<std::size_t>(_options.batchSize, 1);
    _queue.reserve(_options.capacity);
    _sending.reserve(_options.capacity);
    // Started last, since Work uses the options and both buffers at once.
    _worker = std::thread([this] { Work(); });
}

AnalyticsService::~AnalyticsService() { Shutdown(); }

void AnalyticsService::SetUserId(std::optional<std::string> userId) {
    // Events share this string, so logging copies a pointer and not the text, and events already
    // queued keep the user they were logged under.
    auto shared = userId ? std::make_shared<const std::string>(std::move(*userId)) : nullptr;
    const std::lock_guard lock(_mutex);
    _userId = std::move(shared);
}

void AnalyticsService::LogEvent(AnalyticsEvent event) {
    event.sessionId = _sessionId;
    event.unixSeconds = UnixSecondsNow();
    bool wake = false;
    bool warn = false;
    {
        const std::lock_guard lock(_mutex);
        if (_stopping || _queue.size() >= _options.capacity) {
            ++_dropped;
            warn = !_warnedFull && !_stopping;
            _warnedFull = _warnedFull || warn;
        } else {
            event.userId = _userId;
            _queue.push_back(std::move(event));
            // Equality wakes the worker once as the queue fills, not for each event after that. If
            // the worker is busy and misses the notification, Work's condition still sees the
            // length before it waits again.
            wake = _queue.size() == _options.batchSize;
        }
    }
    if (wake)
        _wake.notify_one();
    if (warn)
        engine::Debug::LogWarning("The analytics queue is full: events are dropped until it "
                                  "drains (said once a run)");
}

// Returns at once without waiting for delivery.
void AnalyticsService::Flush() {
    {
        const std::lock_guard lock(_mutex);
        _flushRequested = true;
    }
    _wake.notify_one();
}

// May be called again, as the destructor does after an explicit call. It blocks until the worker
// has finished its last deliveries.
void AnalyticsService::Shutdown() {
    {
        const std::lock_guard lock(_mutex);
        if (_stopping && !_worker.joinable())
            return;
        _stopping = true;
    }
    _wake.notify_one();
    if (_worker.joinable())
        _worker.join();
}

std::size_t AnalyticsService::DroppedEvents() const {
    const std::lock_guard lock(_mutex);
    return _dropped;
}

// Takes _mutex itself, so the caller must not hold it.
void AnalyticsService::Drop(std::size_t count, const char* why) {
    {
        const std::lock_guard lock(_mutex);
        _dropped += count;
    }
    engine::Debug::LogWarning(std::to_string(count) + " analytics events were dropped: " + why);
}

void AnalyticsService::Work() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait_for(lock, _options.flushInterval, [this] {
            return _stopping || _flushRequested || _queue.size() >= _options.batchSize;
        });
        // Read under the same lock as the swap. If a shutdown comes during delivery, last is still
        // false, so the loop goes round once more and takes what was queued meanwhile.
        const bool last = _stopping;
        _flushRequested = false;
        _sending.swap(_queue);
        lock.unlock();
        // Ten events with a batch size of 3 go out as 3, 3, 3 and 1.
        for (std::size_t start = 0; start < _sending.size(); start += _options.batchSize) {
            const std::size_t count = std::min(_options.batchSize, _sending.size() - start);
            Deliver(std::span<const AnalyticsEvent>(_sending).subspan(start, count));
        }
        _sending.clear();
        lock.lock();
        if (last && _queue.empty())
            return;
    }
}

void AnalyticsService::Deliver(std::span<const AnalyticsEvent> batch) {
    auto retry = _options.firstRetry;
    for (bool lastAttempt = false;;) {
        // An exception leaves this value standing, so it counts as a failure to retry. Letting one
        // escape the thread would end the program.
        DeliveryResult result = DeliveryResult::RetryLater;
        try {
            result = _backend->Deliver(batch);
        } catch (const std::exception& error) {
            engine::Debug::LogWarning(std::string("Analytics delivery failed: ") + error.what());
        } catch (...) {
            engine::Debug::LogWarning("Analytics delivery failed");
        }
        if (result == DeliveryResult::Delivered)
            return;
        if (result == DeliveryResult::Rejected)
            return Drop(batch.size(), "the backend refused them");
        if (lastAttempt)
            return Drop(batch.size(), "they could not be delivered before the game ended");
        std::unique_lock lock(_mutex);
        // A shutdown cuts the wait short and leaves one last attempt.
        _wake.wait_for(lock, retry, [this] { return _stopping; });
        lastAttempt = _stopping;
        // With the default options the waits run 100, 200, 400 ms and so on to 204.8 s, then stay
        // at 300 s.
        retry = std::min(std::chrono::duration_cast<std::chrono::milliseconds>(
                             retry * _options.backOffFactor),
                         _options.maxRetry);
    }
}

}  // namespace services
