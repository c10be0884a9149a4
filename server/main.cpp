// glimvale-server: the game's server (see GameServer.h). Settings come from the command
// line or the environment; the key and the database address are never built in.

#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <sstream>
#include <thread>

#include "server/GameServer.h"

namespace {

std::set<std::string> CommaList(const std::string& text) {
    std::set<std::string> items;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty())
            items.insert(item);
    return items;
}

}  // namespace

int main(int argc, char** argv) {
    server::ServerSettings settings;
    std::string developerDevices;
    std::string schema;
    std::string makeKeyFolder;
    bool exitOnStdinClose = false;

    CLI::App app("The Glimvale server: tokens, documents, remote configuration and analytics "
                 "over PostgreSQL.",
                 "glimvale-server");
    app.add_option("--host", settings.host, "The address to listen on")->default_val(settings.host);
    app.add_option("--port", settings.port, "The port to listen on; 0 for any free one")
        ->default_val(settings.port);
    app.add_option("--database", settings.databaseUrl, "The PostgreSQL connection string")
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
    app.add_option("--developer-devices", developerDevices,
                   "Device identities, comma-separated, whose tokens may touch level assets")
        ->envname("GLIMVALE_DEVELOPER_DEVICES");
    app.add_option("--threads", settings.threads, "Requests served at once")
        ->check(CLI::Range(1, 1024))
        ->default_val(settings.threads);
    int ioTimeoutSeconds = static_cast<int>(settings.ioTimeout.count());
    app.add_option("--io-timeout", ioTimeoutSeconds,
                   "Seconds a request may take for each read or write before it is dropped")
        ->check(CLI::Range(1, 300))
        ->default_val(ioTimeoutSeconds);
    app.add_option("--make-key", makeKeyFolder,
                   "Only write a new development key pair into this folder, then exit");
    app.add_flag("--exit-on-stdin-close", exitOnStdinClose,
                 "Stop when standard input closes (for a parent process that owns the server)");
    CLI11_PARSE(app, argc, argv);

    try {
        if (!makeKeyFolder.empty()) {
            server::WriteDevelopmentKeyPair(makeKeyFolder);
            std::cout << "Wrote " << makeKeyFolder << "/server-key.pem and server-key.pub.pem\n";
            return 0;
        }
        settings.ioTimeout = std::chrono::seconds(ioTimeoutSeconds);
        if (!schema.empty())
            settings.databaseSchema = schema;
        settings.developerDevices = CommaList(developerDevices);

        // SIGINT and SIGTERM stop the server through a thread of their own.
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
        signal(SIGPIPE, SIG_IGN);

        server::GameServer gameServer(settings, std::cerr);
        const int port = gameServer.Bind();
        std::thread([&gameServer, stopSignals] {
            int received = 0;
            sigwait(&stopSignals, &received);
            gameServer.Stop();
        }).detach();
        if (exitOnStdinClose)
            std::thread([&gameServer] {
                char buffer[256];
                while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
                }
                gameServer.Stop();
            }).detach();
        std::cout << "Listening on http://" << settings.host << ":" << port << std::endl;
        gameServer.Listen();
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "glimvale-server: " << error.what() << "\n";
        return 1;
    }
}
