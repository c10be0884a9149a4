/*
 * Sends HTTP requests through libcurl, blocking in SendHttpRequest or on a pool thread through
 * SendAsync. The address is checked first, then a per-thread easy handle is set up afresh and
 * driven by a per-thread multi handle, while callbacks gather headers and body into a Received on
 * the caller's stack. Failures leave as exceptions that tell cancellation, timeout and other
 * errors apart; an HTTP error status is an ordinary response.
 */
#include "platform/services/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/async/ThreadPool.h"
#include "platform/services/Url.h"

namespace services {

namespace {

// Texts of different length are never equal. The characters are taken as unsigned char because
// tolower is undefined for negative values.
bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// The result is a view into the caller's characters, and is empty when the text is all white
// space.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// curl's global set-up must run before any handle is made; threads that arrive together wait here
// until the first has finished it.
void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the curl callbacks reach through their user pointer; it has to outlive the transfer.
struct Received {
    HttpResponse response;
    std::size_t maxBodyBytes;
    bool bodyTooLarge = false;
};

// curl calls this once for each piece of the body. With a limit of 10 and 8 bytes stored, a piece
// of 2 fits but a piece of 3 sets the flag and returns 0, which curl takes as a write error and
// ends the transfer.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& received = *static_cast<Received*>(user);
    const std::size_t bytes = size * count;
    if (received.response.body.size() + bytes > received.maxBodyBytes) {
        received.bodyTooLarge = true;
        return 0;
    }
    received.response.body.append(data, bytes);
    return bytes;
}

// curl passes one header line at a time, line ending included, which Trim removes. The split is at
// the first colon, so a value such as an address keeps its own colons. Repeated names stay as
// separate entries. Lines without a colon, like the blank last one, are skipped but still counted
// as consumed, since a smaller count would fail the transfer.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& headers = static_cast<Received*>(user)->response.headers;
    const std::size_t bytes = size * count;
    const std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
        headers.clear();  // a new response (after an interim one) starts its headers afresh
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                             std::string(Trim(line.substr(colon + 1))));
    }
    return bytes;
}

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using CurlMulti = std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)>;

// The longest a transfer waits for its sockets before it looks at its cancellation again;
// a cancellation also wakes the wait at once.
constexpr int TransferWaitMilliseconds = 100;

// The result of the message that says `multi`'s transfer ended; none while it runs.
std::optional<CURLcode> TransferResult(CURLM* multi) {
    // The multi handle carries one transfer at a time, so a finished message can only be about the
    // current one.
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued))
        if (message->msg == CURLMSG_DONE)
            return message->data.result;
    return std::nullopt;
}

// Runs the transfer of `handle` to its end; CURLE_ABORTED_BY_CALLBACK once `cancellation`
// comes. The multi handle is the thread's own and keeps its connections, so a worker talking
// to one server again does not connect again.
CURLcode Transfer(CURL* handle, const async::CancellationToken& cancellation) {
    thread_local CurlMulti multi(nullptr, &curl_multi_cleanup);
    if (!multi)
        multi.reset(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), handle) != CURLM_OK)
        throw HttpRequestError("Cannot start an HTTP request");
    // The wake-up may come from any thread; curl_multi_wakeup is made for that.
    const async::CancellationRegistration wake =
        cancellation.Register([waiting = multi.get()] { curl_multi_wakeup(waiting); });
    std::optional<CURLcode> result;
    while (!result) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        // Looked at before the cancellation, so a transfer that has already ended keeps its own
        // result even if a cancellation arrives at the same moment.
        result = TransferResult(multi.get());
        if (result)
            break;
        // Nothing running and no result means the transfer can't go on, so the loop ends with an
        // error instead of polling forever.
        if (cancellation.IsCancellationRequested() || running == 0) {
            result = running == 0 ? CURLE_FAILED_INIT : CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (curl_multi_poll(multi.get(), nullptr, 0, TransferWaitMilliseconds, nullptr) !=
            CURLM_OK)
            result = CURLE_FAILED_INIT;
    }
    // Every way out of the loop comes through here: the easy handle must be detached before this
    // thread can add it again for its next request.
    curl_multi_remove_handle(multi.get(), handle);
    return *result;
}

using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// The address as it will be requested; throws for one the game may not talk to.
std::string AllowedUrl(const std::string& url) {
    const auto parsed = Url::Parse(url);
    if (!parsed || !parsed->IsAllowed())
        throw HttpRequestError("Refused address: only https, or http to this machine, may be requested");
    // Rebuilt from the parsed address, so curl is given what was checked and not the raw text.
    return parsed->ToString();
}

}  // namespace

HttpResponse SendHttpRequest(const HttpRequest& request, const HttpClientOptions& options) {
    const std::string url = AllowedUrl(request.url);
    InitialiseCurlOnce();
    // One handle per thread, reset for each request.
    thread_local CurlHandle curl(nullptr, &curl_easy_cleanup);
    if (!curl)
        curl.reset(curl_easy_init());
    if (!curl)
        throw HttpRequestError("Cannot start an HTTP request");
    CURL* handle = curl.get();
    // Clears the last request's options, among them pointers to that call's locals, which are gone
    // by now.
    curl_easy_reset(handle);
    Received received{{}, options.maxBodyBytes};
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect comes back as a plain response, because its target has not been through
    // AllowedUrl.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its timeouts, which would be unsafe with several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // A request goes out whole at once: small writes never wait for the last one's
    // acknowledgement. Kept-alive connections are probed, so a dead one is noticed.
    curl_easy_setopt(handle, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(options.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &received);
    // curl does not copy the body, so request must stay alive until Transfer returns. The explicit
    // size lets the body hold zero bytes.
    if (request.method != "GET") {
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
    }
    HeaderList headers(nullptr, &curl_slist_free_all);
    auto addHeader = [&headers](const std::string& line) {
        curl_slist* list = curl_slist_append(headers.get(), line.c_str());
        if (!list)
            throw HttpRequestError("Cannot start an HTTP request");
        // Appending to a list that is not empty returns the same head, so ownership is released
        // first; otherwise reset would free the list it had just been given. When the append
        // fails, headers still owns the old list.
        static_cast<void>(headers.release());
        headers.reset(list);
    };
    for (const auto& [name, value] : request.headers)
        addHeader(name + ": " + value);
    if (request.method != "GET")
        addHeader("Expect:");  // send the body at once, without waiting for a 100 Continue
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

    if (options.cancellation.IsCancellationRequested())
        throw HttpCancelledError("The HTTP request was given up before it was sent");
    const CURLcode result = Transfer(handle, options.cancellation);
    if (result == CURLE_ABORTED_BY_CALLBACK)
        throw HttpCancelledError("The HTTP request was given up before its answer came");
    if (result == CURLE_OPERATION_TIMEDOUT)
        throw HttpTimeoutError("The HTTP request timed out");
    // Tested before the general failure, since an oversized body also shows up as a curl write
    // error and would lose its clearer message.
    if (received.bodyTooLarge)
        throw HttpRequestError("The HTTP response is too large");
    if (result != CURLE_OK)
        throw HttpRequestError(std::string("The HTTP request failed: ") + curl_easy_strerror(result));
    // curl writes a long through this pointer, so an int would not do.
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    received.response.status = static_cast<int>(status);
    return std::move(received.response);
}

// Gives the first match when a name was sent more than once. A header that is present but empty
// gives an empty string, not nullopt.
std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (SameTextIgnoringCase(key, name))
            return value;
    return std::nullopt;
}

CurlHttpClient::CurlHttpClient(async::ThreadPool& pool, HttpClientOptions options)
    : _pool(pool), _options(std::move(options)) {
    // Replaces any token the options came with, so requests of this client follow its own
    // lifetime.
    _options.cancellation = _leaving.Token();
}

// Requests still waiting or running end with HttpCancelledError. The jobs work on their own copies
// of the request and options, not on this object.
CurlHttpClient::~CurlHttpClient() {
    _leaving.Cancel();
}

// A refused address is found on the calling thread and reported through the returned task, so
// callers handle it like any other failed request and no pool job is spent on it.
async::Task<HttpResponse> CurlHttpClient::SendAsync(HttpRequest request) {
    try {
        request.url = AllowedUrl(request.url);
    } catch (const HttpRequestError&) {
        return async::Task<HttpResponse>::FromException(std::current_exception());
    }
    return _pool.Run([request = std::move(request), options = _options] {
        return SendHttpRequest(request, options);
    });
}

}  // namespace services
