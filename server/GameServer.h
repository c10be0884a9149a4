#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "server/Postgres.h"
#include "server/Tokens.h"

namespace server {

struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 8080;  // 0: any free port
    std::string databaseUrl;                   // a libpq connection string or URI
    std::optional<std::string> databaseSchema;  // the tables' schema; the default search path if none
    std::filesystem::path keyFile;             // the RSA private key that signs the tokens, PEM
    std::filesystem::path remoteConfigFile;    // the remote configuration document, JSON
    std::string issuer = "glimvale-server";
    std::set<std::string> developerDevices;  // device identities whose tokens carry "developer"
    std::size_t threads = 32;                // requests served at once, and database connections
    std::chrono::seconds ioTimeout{5};       // for each read and write of a request
};

// The game's server: the token endpoint, the document API with its access rules, the
// remote configuration and the analytics sink, over one database. It keeps nothing between
// requests but its database connections, so any number of copies can serve side by side.
//
//   GET  /getJWT?deviceId=D   a token for the player of device identity D, as text
//   POST /documents/...       the document API (DocumentWire.h), with a bearer token
//   GET  /config              the remote configuration document
//   POST /analytics           {"events": [{"name": ..., ...}...]}, with a bearer token
//
// Request bodies and documents over 1 MiB and commits of more than 500 writes are refused;
// every request is logged as one line (method, path, status, milliseconds), never its
// query or token.
class GameServer {
public:
    static constexpr std::size_t MaxBodyBytes = 1024 * 1024;
    static constexpr std::size_t MaxEventsPerBatch = 500;
    static constexpr std::size_t MaxDeviceIdBytes = 128;

    // Reads the key and the remote configuration, connects to the database and brings its
    // schema up to date. Throws std::runtime_error (PostgresError for the database) with a
    // message saying what is missing.
    GameServer(ServerSettings settings, std::ostream& log);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Opens the listening socket and answers its port.
    int Bind();
    // Serves until Stop, from any thread.
    void Listen();
    void Stop();

private:
    void Route();
    void LogRequest(const httplib::Request& request, const httplib::Response& response);

    ServerSettings _settings;
    std::ostream& _log;
    std::mutex _logMutex;
    TokenSigner _signer;
    TokenVerifier _verifier;
    nlohmann::json _remoteConfig;
    ConnectionPool _pool;
    httplib::Server _http;
};

}  // namespace server
