#pragma once

#include <httplib.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace services::testing {

// An HTTP server inside the test process, on an ephemeral port of 127.0.0.1, serving the
// routes it was given until it is destroyed.
class LoopbackServer {
public:
    explicit LoopbackServer(const std::function<void(httplib::Server&)>& routes) {
        routes(_server);
        _port = _server.bind_to_any_port("127.0.0.1");
        if (_port <= 0)
            throw std::runtime_error("Cannot open a loopback port");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // A stop before the accept loop runs would be lost, and the loop would never end.
        while (!_server.is_running())
            std::this_thread::yield();
    }
    ~LoopbackServer() {
        _server.stop();
        _thread.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return _port; }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::string Url(std::string_view pathAndQuery) const {
        return Address() + std::string(pathAndQuery);
    }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
};

}  // namespace services::testing
