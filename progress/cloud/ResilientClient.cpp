/*
 * Sends a GET and loops until there is a response to hand back, with one TimedWaiter, so that
 * redirects and repeated requests share a single back-off. A redirect changes the URL, and perhaps
 * the headers, before the next round; a 408 or 504 leaves both as they are. The status checks and
 * URL helpers decide which of the two happens, or whether the loop ends.
 */
#include "progress/cloud/ResilientClient.h"

#include "platform/services/Url.h"
#include "progress/cloud/TimedWaiter.h"

namespace glimvale {

namespace {

bool IsFollowedRedirect(int status) {
    return status == 302 || status == 307 || status == 308;
}

bool IsAskedAgain(int status) {
    return status == 408 || status == 504;
}

// Where a redirect may lead: the same scheme, to an address the client may ask.
std::optional<std::string> RedirectTarget(const std::string& from,
                                          const services::HttpResponse& response) {
    const auto location = response.Header("Location");
    const auto base = services::Url::Parse(from);
    if (!location || !base)
        return std::nullopt;
    const auto target = base->Resolve(*location);
    if (!target || target->scheme != base->scheme || !target->IsAllowed())
        return std::nullopt;
    return target->ToString();
}

bool SameOrigin(const std::string& from, const std::string& to) {
    const auto a = services::Url::Parse(from);
    const auto b = services::Url::Parse(to);
    return a && b && a->scheme == b->scheme && a->authority == b->authority;
}

}  // namespace

async::Task<std::optional<services::HttpResponse>> ResilientClient::GetAsync(std::string url,
                                                                              Headers headers) {
    TimedWaiter waiter("Resilient Client");
    waiter.Start();
    int redirects = 0;
    for (;;) {
        std::optional<services::HttpResponse> response;
        try {
            // Named, not a temporary of the awaited expression: GCC 12 frees such a
            // temporary twice in a coroutine.
            services::HttpRequest request{"GET", url, headers, {}};
            response = co_await _client.SendAsync(std::move(request));
        } catch (const services::HttpTimeoutError&) {
            co_return std::nullopt;
        }
        if (IsFollowedRedirect(response->status)) {
            auto target = RedirectTarget(url, *response);
            // The count is checked before it grows: with a limit of 10 the eleventh redirect
            // response is returned, after eleven requests.
            if (!target || redirects == MaxRedirects)
                co_return response;
            ++redirects;
            // Compared while url still holds the old address. Cleared headers stay cleared for
            // later hops, even if one leads back to the first host.
            if (!SameOrigin(url, *target))
                headers.clear();
            url = std::move(*target);
        } else if (!IsAskedAgain(response->status)) {
            co_return response;
        }
        co_await waiter.WaitOnceAsync();
    }
}

}  // namespace glimvale
