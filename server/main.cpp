// glimvale-server: the game's server (see GameServer.h). Settings come from the command
// line or the environment; the key and the database address are never built in.

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "server/GameServer.h"

namespace {

// Empty items are dropped and duplicates merge, so "a,,b,a" gives a and b, and an empty text gives
// an empty set. Spaces are kept as part of an item.
std::set<std::string> CommaList(const std::string& text) {
    std::set<std::string> items;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty())
            items.insert(item);
    return items;
}

// Every connection is a descriptor: take as many as the system lets this process have.
void RaiseDescriptorLimit() {
    // Lifts the soft limit to the hard one, which needs no privilege. A refusal is not reported;
    // the connection cap is worked out afterwards from the limit really in force.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// The soft limit in force now, or 1024 when the system does not tell.
std::size_t DescriptorLimit() {
    rlimit limit{};
    return ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? static_cast<std::size_t>(limit.rlim_cur) : 1024;
}

// Stops the server from a watcher thread, until the server is forgotten.
class Stopper {
public:
    explicit Stopper(server::GameServer& server) : _server(&server) {}
    // Calls the server with the lock held, so Forget cannot return, and the server cannot be
    // destroyed, in the middle of a stop. After Forget it does nothing.
    void Stop() {
        std::lock_guard lock(_mutex);
        if (_server)
            _server->Stop();
    }
    void Forget() {
        std::lock_guard lock(_mutex);
        _server = nullptr;
    }

private:
    std::mutex _mutex;
    // Not owned; null once forgotten, and read or changed only under the mutex.
    server::GameServer* _server;
};

}  // namespace

// Reads the settings, then does one of three things: writes a key pair, prints the analytics
// summary, or serves until stopped. Exits with 0 after any of them and 1 on an exception; a
// parsing error or a request for help returns earlier with CLI11's own code.
int main(int argc, char** argv) {
    server::ServerSettings settings;
    // Options that need converting are read into locals first and moved into the settings after
    // parsing; the others are written straight into the settings.
    std::string developerDevices;
    std::string trustedProxies;
    std::string schema;
    std::string makeKeyFolder;
    bool exitOnStdinClose = false;
    bool analyticsSummary = false;

    CLI::App app("The Glimvale server: tokens, documents, remote configuration and analytics "
                 "over PostgreSQL.",
                 "glimvale-server");
    app.add_option("--host", settings.host, "The address to listen on")->default_val(settings.host);
    app.add_option("--port", settings.port, "The port to listen on; 0 for any free one")
        ->default_val(settings.port);
    app.add_option("--database", settings.databaseUrl,
                   "The PostgreSQL connection string (its password in a passfile=, never here)")
        ->envname("GLIMVALE_DATABASE_URL");
    app.add_option("--schema", schema, "The database schema of the server's tables")
        ->envname("GLIMVALE_DATABASE_SCHEMA");
    app.add_option("--key", settings.keyFile, "The RSA private key (PEM) that signs tokens")
        ->envname("GLIMVALE_SERVER_KEY");
    app.add_option("--config", settings.remoteConfigFile,
                   "The remote configuration document (JSON) served at /config")
        ->envname("GLIMVALE_REMOTE_CONFIG");
    app.add_option("--issuer", settings.issuer, "The tokens' issuer")
        ->envname("GLIMVALE_TOKEN_ISSUER")
        ->default_val(settings.issuer);
    app.add_option("--audience", settings.audience, "The tokens' audience, checked on every request")
        ->envname("GLIMVALE_TOKEN_AUDIENCE")
        ->default_val(settings.audience);
    app.add_option("--developer-devices", developerDevices,
                   "Device identities, comma-separated, whose tokens may touch level assets "
                   "(each proves itself with its secret like any device)")
        ->envname("GLIMVALE_DEVELOPER_DEVICES");
    app.add_option("--workers", settings.workers,
                   "Requests served at once, each on a database connection of its own")
        ->envname("GLIMVALE_SERVER_WORKERS")
        ->check(CLI::Range(1, 1024))
        ->default_val(settings.workers);
    app.add_option("--queue", settings.queuedRequests,
                   "Requests that may wait for a worker before more are answered 503; "
                   "0 for 8 per worker")
        ->check(CLI::Range(0, 1'000'000))
        ->default_val(settings.queuedRequests);
    // The setting is a duration and the option a plain number of seconds, so the value goes out
    // here and is put back after parsing.
    int ioTimeoutSeconds = static_cast<int>(settings.ioTimeout.count());
    app.add_option("--io-timeout", ioTimeoutSeconds,
                   "Seconds a request's head may take, and a kept-alive connection may idle")
        ->check(CLI::Range(1, 300))
        ->default_val(ioTimeoutSeconds);
    int requestTimeoutSeconds = static_cast<int>(settings.requestTimeout.count());
    app.add_option("--request-timeout", requestTimeoutSeconds,
                   "Seconds a whole request may take to come in, and its answer to go out")
        ->check(CLI::Range(1, 600))
        ->default_val(requestTimeoutSeconds);
    app.add_option("--max-connections", settings.maxConnections, "Connections open at once")
        ->check(CLI::Range(1, 1'000'000))
        ->default_val(settings.maxConnections);
    app.add_option("--max-connections-per-address", settings.maxConnectionsPerAddress,
                   "Connections open at once from one client address")
        ->check(CLI::Range(1, 1'000'000))
        ->default_val(settings.maxConnectionsPerAddress);
    app.add_option("--trusted-proxies", trustedProxies,
                   "Addresses, comma-separated, of reverse proxies whose X-Forwarded-For names "
                   "the client")
        ->envname("GLIMVALE_TRUSTED_PROXIES");
    // Adds a pair of options for one limit: "registrations" gives --registrations-per-hour and
    // --registrations-burst. The rate has to be a reference into the settings, because CLI11 keeps
    // the variable's address and writes to it only when parsing, after this lambda has returned.
    auto addRate = [&app](const std::string& name, const std::string& what, server::Rate& rate) {
        app.add_option("--" + name + "-per-hour", rate.perHour, what + " an hour")
            ->check(CLI::Range(0.0, 1e9))
            ->default_val(rate.perHour);
        app.add_option("--" + name + "-burst", rate.burst, what + " at once")
            ->check(CLI::Range(0.0, 1e9))
            ->default_val(rate.burst);
    };
    addRate("registrations", "Devices one client address may register", settings.registrations);
    addRate("tokens", "Token requests one client address may make", settings.tokenRequests);
    app.add_option("--analytics-per-minute", settings.analytics.perMinute,
                   "Analytics events one player may send a minute")
        ->check(CLI::Range(0, 100'000'000))
        ->default_val(settings.analytics.perMinute);
    app.add_option("--analytics-per-day", settings.analytics.perDay,
                   "Analytics events one player may send a day (UTC)")
        ->check(CLI::Range(0, 1'000'000'000))
        ->default_val(settings.analytics.perDay);
    app.add_option("--make-key", makeKeyFolder,
                   "Only write a new development key pair into this folder, then exit");
    app.add_flag("--analytics-summary", analyticsSummary,
                 "Only print how many analytics events of each name came each day (UTC), as "
                 "tab-separated day, name and count, then exit");
    app.add_flag("--exit-on-stdin-close", exitOnStdinClose,
                 "Stop when standard input closes (for a parent process that owns the server)");
    CLI11_PARSE(app, argc, argv);

    try {
        // Comes first, so a key can be made with no database or other setting in place.
        if (!makeKeyFolder.empty()) {
            server::WriteDevelopmentKeyPair(makeKeyFolder);
            std::cout << "Wrote " << makeKeyFolder << "/server-key.pem and server-key.pub.pem\n";
            return 0;
        }
        // Without a schema the setting keeps its own default. This precedes the summary, which
        // reads from the same schema as the server.
        if (!schema.empty())
            settings.databaseSchema = schema;
        if (analyticsSummary) {
            server::PostgresConnection database(settings.databaseUrl, settings.databaseSchema);
            for (const auto& [day, name, count] : server::AnalyticsSink::Summary(database))
                std::cout << day << '\t' << name << '\t' << count << '\n';
            return 0;
        }
        settings.ioTimeout = std::chrono::seconds(ioTimeoutSeconds);
        settings.requestTimeout = std::chrono::seconds(requestTimeoutSeconds);
        settings.developerDevices = CommaList(developerDevices);
        settings.trustedProxies = CommaList(trustedProxies);
        // Must come before the limit is read below, or the cap would follow the old, lower one.
        RaiseDescriptorLimit();
        // Room for the database connections, the log and the listener beside the clients.
        const std::size_t reserved = settings.workers + 64;
        // With 32 workers 96 descriptors are set aside, so a limit of 1024 leaves 928: a maximum
        // of 5000 connections is cut to that and one of 500 stays. A limit no larger than the
        // reserve gives 1, where an unsigned subtraction would wrap to a huge number.
        const std::size_t available = DescriptorLimit() > reserved ? DescriptorLimit() - reserved : 1;
        settings.maxConnections = std::min(settings.maxConnections, available);

        // SIGINT and SIGTERM stop the server through a thread of their own.
        sigset_t stopSignals;
        // Blocked before the server and the watchers exist, because a new thread inherits the mask
        // of the one that starts it. A thread with these signals unblocked could receive one and
        // have the process ended at once, and sigwait needs them blocked to collect them.
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
        // Writing to a connection the client has closed then fails with an error instead of ending
        // the process.
        signal(SIGPIPE, SIG_IGN);

        server::GameServer gameServer(settings, std::cerr);
        // Gives the port really taken, which matters when 0 was asked for, and so has to come
        // before the address is printed.
        const int port = gameServer.Bind();
        // The watchers stay blocked in their waits when the server ends; they reach it only
        // through this, which forgets the server before it is gone (a signal and a closed input
        // together would otherwise stop a server already destroyed).
        auto stopper = std::make_shared<Stopper>(gameServer);
        // Takes its own copy of the signal set for the same reason. It waits for one signal only;
        // a second stays blocked and does not cut the stopping short.
        std::thread([stopper, stopSignals] {
            int received = 0;
            sigwait(&stopSignals, &received);
            stopper->Stop();
        }).detach();
        if (exitOnStdinClose)
            std::thread([stopper] {
                char buffer[256];
                // What arrives is thrown away. The end of the input and a read error both end the
                // loop and stop the server.
                while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
                }
                stopper->Stop();
            }).detach();
        // Flushed at once, so a parent process reading through a pipe can learn the port while the
        // server runs.
        std::cout << "Listening on http://" << settings.host << ":" << port << std::endl;
        // Holds the main thread here until the server is stopped.
        gameServer.Listen();
        stopper->Forget();
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "glimvale-server: " << error.what() << "\n";
        return 1;
    }
}
