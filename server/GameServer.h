#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "server/AnalyticsSink.h"
#include "server/HttpFront.h"
#include "server/Postgres.h"
#include "server/RateLimiter.h"
#include "server/Tokens.h"

namespace server {

struct ServerSettings {
    // Twice the processor cores: enough requests under way to keep the database busy.
    static std::size_t DefaultWorkers();

    std::string host = "127.0.0.1";
    int port = 8080;  // 0: any free port
    std::string databaseUrl;                   // a libpq connection string or URI
    std::optional<std::string> databaseSchema;  // the tables' schema; the default search path if none
    std::filesystem::path keyFile;             // the RSA private key that signs the tokens, PEM
    std::filesystem::path remoteConfigFile;    // the remote configuration document, JSON
    std::string issuer = "glimvale-server";
    std::string audience = DefaultAudience;
    std::set<std::string> developerDevices;  // device identities whose tokens carry "developer"
    // Requests served at once, each worker on a database connection of its own.
    std::size_t workers = DefaultWorkers();
    std::size_t queuedRequests = 0;  // waiting for a worker before 503; 0: 8 per worker
    std::chrono::seconds ioTimeout{5};        // a request's head; a kept-alive connection's idling
    std::chrono::seconds requestTimeout{30};  // a whole request; its answer's sending
    std::size_t maxConnections = 4096;
    std::size_t maxConnectionsPerAddress = 64;
    std::set<std::string> trustedProxies;  // whose X-Forwarded-For names the client
    Rate registrations{20, 20};            // per client address
    Rate tokenRequests{3600, 60};          // per client address
    AnalyticsLimits analytics;
};

// The game's server: device registration and the token endpoint, the document API with its
// access rules, the remote configuration and the analytics sink, over one database. It
// keeps nothing between requests but its database connections, so any number of copies can
// serve side by side.
//
//   POST /registerDevice      {"deviceId": D, "deviceSecret": S}: 201 made, 200 known
//   GET  /getJWT?deviceId=D   with "X-Device-Secret: S": a token for D's player, as text
//   POST /documents/...       the document API (DocumentWire.h), with a bearer token
//   GET  /config              the remote configuration document
//   POST /analytics           {"events": [{"name": ..., ...}...]}, with a bearer token
//
// Request bodies and documents over 1 MiB, JSON nested deeper than the game's readers take,
// commits of more than 500 writes and analytics batches of more than 500 events or 256 KiB
// are refused; so are registrations and token requests past their rate per client address
// (429), and a player's analytics past its minute's or day's share (429).
class GameServer {
public:
    static constexpr std::size_t MaxBodyBytes = 1024 * 1024;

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
    http::Response Handle(http::Request& request, std::size_t worker);
    std::optional<http::Response> Admit(const http::Request& request);
    PostgresConnection& Database(std::size_t worker);
    Caller CallerOf(const http::Request& request) const;

    http::Response RegisterDevice(const http::Request& request, std::size_t worker);
    http::Response IssueToken(const http::Request& request, std::size_t worker);
    http::Response StoreAnalytics(const http::Request& request, std::size_t worker);
    http::Response ReadDocument(const http::Request& request, std::size_t worker);
    http::Response RunQuery(const http::Request& request, std::size_t worker);
    http::Response CommitDocuments(const http::Request& request, std::size_t worker);

    ServerSettings _settings;
    TokenSigner _signer;
    TokenVerifier _verifier;
    std::string _remoteConfig;  // its JSON text
    // One connection per worker, made at the worker's first request and again after it broke.
    std::vector<std::unique_ptr<PostgresConnection>> _connections;
    // Used on the front's thread only.
    RateLimiter _registrations;
    RateLimiter _tokenRequests;
    http::Front _front;
};

}  // namespace server
