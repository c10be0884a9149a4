#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"

namespace async {
class ThreadPool;
}

namespace services {

struct HttpResponse {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // in the order received
    std::string body;

    bool IsSuccessStatusCode() const { return status >= 200 && status <= 299; }
    // The first header of that name, compared without regard to case.
    std::optional<std::string> Header(std::string_view name) const;
};

// The request could not be made or got no complete answer; refused addresses too.
class HttpRequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No answer came in time.
class HttpTimeoutError : public HttpRequestError {
public:
    using HttpRequestError::HttpRequestError;
};

// The request was given up before its answer came (HttpClientOptions::cancellation).
class HttpCancelledError : public HttpRequestError {
public:
    using HttpRequestError::HttpRequestError;
};

struct HttpRequest {
    std::string method = "GET";  // GET, POST, PUT or DELETE
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // sent unless empty
};

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    // One request, redirects not followed. Faults with HttpRequestError (HttpTimeoutError
    // when time ran out); an error status is a response like any other.
    virtual async::Task<HttpResponse> SendAsync(HttpRequest request) = 0;
    async::Task<HttpResponse> GetAsync(std::string url) {
        return SendAsync(HttpRequest{"GET", std::move(url), {}, {}});
    }
};

struct HttpClientOptions {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds timeout{30'000};  // the whole request
    std::size_t maxBodyBytes = 16 * 1024 * 1024;
    // Ends a request under way at once (HttpCancelledError) when cancellation comes: whoever
    // waits for the answer is leaving.
    async::CancellationToken cancellation{};
};

// One request on the calling thread, by the rules of CurlHttpClient (which runs it on its
// pool): for callers that are on a worker thread already. Throws HttpRequestError
// (HttpTimeoutError when time ran out), also for an address that may not be requested.
HttpResponse SendHttpRequest(const HttpRequest& request, const HttpClientOptions& options);

// libcurl, one request per worker of the pool: TLS verified, https only except http to
// this machine, no redirect followed, nothing but the status line, headers and body kept.
// Each worker keeps its connections open between requests, and sends at once (no Nagle).
// The client's end gives up the requests still under way, so the pool's workers are free
// at once however slowly a server answers.
class CurlHttpClient final : public IHttpClient {
public:
    explicit CurlHttpClient(async::ThreadPool& pool, HttpClientOptions options = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    async::Task<HttpResponse> SendAsync(HttpRequest request) override;

private:
    async::ThreadPool& _pool;
    async::CancellationTokenSource _leaving;
    HttpClientOptions _options;
};

}  // namespace services
