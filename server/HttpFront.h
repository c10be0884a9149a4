#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "server/HttpMessage.h"

namespace server::http {

struct FrontSettings {
    std::string host = "127.0.0.1";
    int port = 8080;  // 0: any free port
    std::size_t workers = 8;
    // Requests read and waiting for a worker; past this they are answered 503 at once.
    std::size_t queueCapacity = 256;
    // How long a kept-alive connection may stay idle, and how long a request's head may
    // take from its first byte.
    std::chrono::milliseconds headTimeout{5'000};
    // How long a whole request may take from its first byte, and its answer to be taken.
    std::chrono::milliseconds requestTimeout{30'000};
    std::size_t maxConnections = 4096;
    std::size_t maxConnectionsPerAddress = 64;
    std::size_t maxRequestsPerConnection = 1000;
    // Bytes of requests being read, over every connection; past this the request that
    // grows is answered 503.
    std::size_t maxBufferedBytes = 256 * 1024 * 1024;
    ParserLimits limits;
    // Reverse proxies whose connections carry many clients: the client's address is the
    // last one of their X-Forwarded-For, and no per-address cap applies to them.
    std::set<std::string> trustedProxies;
};

// The server's HTTP/1.1 front: one thread that owns every connection, reading requests and
// writing answers without ever blocking, and a fixed set of workers that the complete
// requests are queued to. A slow or idle client costs a connection and its buffer, never a
// worker; every request and its answer are bounded in time and size; connections are
// capped per client address and in all; and a full queue is answered 503 at once. Nothing
// on the way of a request takes a lock: the queues between the front and the workers are
// lock-free.
//
// Every answered request is logged as one line: method, path, status, milliseconds from the
// request's last byte to its answer. Never its query, headers or body.
class Front {
public:
    // Runs on worker `worker` (0 .. workers-1); an exception is answered 500.
    using Handler = std::function<Response(Request& request, std::size_t worker)>;
    // Runs on the front's thread as each request is complete: an answer to give at once
    // (a rate limit's) or nullopt to queue it. Must not block.
    using Admission = std::function<std::optional<Response>(const Request& request)>;

    Front(FrontSettings settings, Handler handler, Admission admission, std::ostream& log);
    ~Front();
    Front(const Front&) = delete;
    Front& operator=(const Front&) = delete;

    // Opens the listening socket; answers its port. Throws std::runtime_error.
    int Bind();
    // Serves on the calling thread until Stop; the requests under way are answered first.
    void Run();
    // From any thread, or a signal handler.
    void Stop();

private:
    class Loop;
    std::unique_ptr<Loop> _loop;
};

}  // namespace server::http
