#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/async/Task.h"
#include "platform/services/HttpClient.h"

namespace glimvale {

// An HTTP GET that survives transient trouble: 302, 307 and 308 are followed to the
// absolute form of their Location, 408 and 504 are asked again, each after one step of the
// back-off; every other status goes back to the caller as it is. A request that timed out
// answers nothing. Redirects stop after MaxRedirects, or at one to another scheme or to an
// address the client may not ask: the redirect response itself is then the answer. The
// request's headers (a credential) follow a redirect only to the same scheme, host and port.
class ResilientClient {
public:
    static constexpr int MaxRedirects = 10;

    // `client` is shared by every instance and must outlive them.
    explicit ResilientClient(services::IHttpClient& client) : _client(client) {}
    ResilientClient(services::IHttpClient& client, double timeoutInSeconds)
        : _client(client), _timeoutInSeconds(timeoutInSeconds) {}

    using Headers = std::vector<std::pair<std::string, std::string>>;

    async::Task<std::optional<services::HttpResponse>> GetAsync(std::string url, Headers headers = {});

    // Kept for callers that set it; no request reads it.
    double TimeoutInSeconds() const { return _timeoutInSeconds; }

private:
    services::IHttpClient& _client;
    double _timeoutInSeconds = 0.0;
};

}  // namespace glimvale
