#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/services/HttpClient.h"
#include "platform/services/Url.h"
#include "server/Postgres.h"
#include "server/Tokens.h"

extern char** environ;

namespace server::testing {

// The PostgreSQL of the integration tests, from GLIMVALE_TEST_DATABASE_URL (scripts/test.sh
// starts one); nullopt when there is none.
inline std::optional<std::string> TestDatabaseUrl() {
    const char* url = std::getenv("GLIMVALE_TEST_DATABASE_URL");
    return url && *url ? std::optional<std::string>(url) : std::nullopt;
}

// A schema of the test's own in the test database, dropped at the end, so tests running
// side by side never see each other's documents.
class TestSchema {
public:
    explicit TestSchema(std::string url) : _url(std::move(url)) {
        std::random_device random;
        _name = "test_" + std::to_string(::getpid()) + "_" + std::to_string(random() % 1'000'000'000);
    }
    ~TestSchema() {
        try {
            PostgresConnection connection(_url, std::nullopt);
            connection.Execute("DROP SCHEMA IF EXISTS " + QuotedIdentifier(_name) + " CASCADE");
        } catch (const std::exception& error) {
            ADD_FAILURE() << "Cannot drop the test schema " << _name << ": " << error.what();
        }
    }
    TestSchema(const TestSchema&) = delete;
    TestSchema& operator=(const TestSchema&) = delete;

    const std::string& Url() const noexcept { return _url; }
    const std::string& Name() const noexcept { return _name; }
    // A connection whose search path is the schema (once the server made it).
    PostgresConnection Connect() const { return PostgresConnection(_url, _name); }

private:
    std::string _url;
    std::string _name;
};

struct ServerProcessOptions {
    std::vector<std::string> developerDevices;
    std::optional<std::string> remoteConfig;  // the JSON text of the remote configuration
    std::string issuer = "glimvale-test";
    int ioTimeoutSeconds = 2;
    int requestTimeoutSeconds = 5;
    int workers = 8;
    int queuedRequests = 0;  // the server's own default
    int maxConnectionsPerAddress = 64;
    // Tests sign in many devices from one address: no rate unless a test sets one.
    double registrationsPerHour = 1e6, registrationBurst = 1e6;
    double tokensPerHour = 1e6, tokenBurst = 1e6;
    std::optional<int> analyticsPerMinute, analyticsPerDay;
    bool withKey = true;  // false: start it without a key, which it refuses
};

// The secret a test device proves itself with: the same for the same identity.
inline std::string DeviceSecretOf(const std::string& deviceId) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string secret = "test-secret-";
    for (unsigned char c : deviceId) {
        secret += Hex[c >> 4];
        secret += Hex[c & 0xf];
    }
    secret.resize(std::max<std::size_t>(secret.size(), 40), '0');
    return secret.substr(0, 128);
}

// glimvale-server as a child process on a free port of 127.0.0.1, with a key pair made for
// it in `folder`, its tables in `schema`, and its request log in `folder`/server.log. It
// stops when this object goes, or when the test process ends (its standard input closes).
class ServerProcess {
public:
    ServerProcess(const TestSchema& schema, const std::filesystem::path& folder,
                  ServerProcessOptions options = {})
        : _folder(folder), _options(std::move(options)) {
        std::filesystem::create_directories(folder);
        if (!std::filesystem::exists(KeyFile()))
            WriteDevelopmentKeyPair(folder);
        _schema = schema.Name();
        _url = schema.Url();
        Spawn();
    }
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    std::string Address() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::filesystem::path KeyFile() const { return _folder / "server-key.pem"; }
    std::filesystem::path LogFile() const { return _folder / "server.log"; }
    std::string Log() const {
        std::ifstream in(LogFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    pid_t Pid() const { return _pid; }
    int Port() const { return _port; }

    // Registers the device with `secret` (DeviceSecretOf its identity unless given) and asks
    // the token endpoint for its token, as the game does; throws unless both succeed.
    std::string TokenOfDevice(const std::string& deviceId,
                              const std::optional<std::string>& secret = std::nullopt) const {
        const std::string proof = secret.value_or(DeviceSecretOf(deviceId));
        const services::HttpResponse registered = services::SendHttpRequest(
            {"POST", Address() + "/registerDevice", {{"Content-Type", "application/json"}},
             nlohmann::json{{"deviceId", deviceId}, {"deviceSecret", proof}}.dump()},
            {});
        if (registered.status != 200 && registered.status != 201)
            throw std::runtime_error("The server did not register " + deviceId + ": " +
                                     registered.body);
        const services::HttpResponse issued = services::SendHttpRequest(
            {"GET", Address() + "/getJWT?deviceId=" + services::EscapeQueryValue(deviceId),
             {{"X-Device-Secret", proof}}, {}},
            {});
        if (issued.status != 200)
            throw std::runtime_error("The server issued no token for " + deviceId + ": " + issued.body);
        return issued.body;
    }

    // Signs tokens as this server does, for callers the token endpoint never makes.
    TokenSigner Signer() const { return TokenSigner(ReadKeyFile(KeyFile()), _options.issuer); }
    std::string TokenFor(const Caller& caller) const {
        return Signer().Issue(caller, std::chrono::duration_cast<std::chrono::seconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
    }

    // Ends the server at once, as a crash would.
    void Kill() {
        if (_pid > 0)
            ::kill(_pid, SIGKILL);
        Reap();
    }
    // Ends it and starts it again on the same port.
    void Restart() {
        Stop();
        Start();
    }
    // Starts it again after Stop or Kill, on the same port.
    void Start() {
        if (_pid <= 0)
            Spawn();
    }
    void Stop() {
        if (_pid <= 0)
            return;
        ::kill(_pid, SIGTERM);
        Reap();
    }

private:
    void Spawn() {
        int input[2], output[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
            throw std::runtime_error("Cannot make the server's pipes");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, LogFile().c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        std::string developers;
        for (const std::string& device : _options.developerDevices)
            developers += device + ",";
        auto number = [](double value) {
            std::ostringstream text;
            text << value;
            return text.str();
        };
        std::vector<std::string> arguments = {
            GLIMVALE_SERVER_PROGRAM, "--port", std::to_string(_port), "--database", _url,
            "--schema", _schema, "--key", KeyFile().string(), "--issuer", _options.issuer,
            "--workers", std::to_string(_options.workers), "--queue",
            std::to_string(_options.queuedRequests), "--developer-devices", developers,
            "--io-timeout", std::to_string(_options.ioTimeoutSeconds),
            "--request-timeout", std::to_string(_options.requestTimeoutSeconds),
            "--max-connections-per-address", std::to_string(_options.maxConnectionsPerAddress),
            "--registrations-per-hour", number(_options.registrationsPerHour),
            "--registrations-burst", number(_options.registrationBurst),
            "--tokens-per-hour", number(_options.tokensPerHour),
            "--tokens-burst", number(_options.tokenBurst), "--exit-on-stdin-close"};
        if (_options.analyticsPerMinute)
            arguments.insert(arguments.end(),
                             {"--analytics-per-minute", std::to_string(*_options.analyticsPerMinute)});
        if (_options.analyticsPerDay)
            arguments.insert(arguments.end(),
                             {"--analytics-per-day", std::to_string(*_options.analyticsPerDay)});
        if (!_options.withKey)
            arguments.erase(arguments.begin() + 7, arguments.begin() + 9);
        if (_options.remoteConfig) {
            const auto config = _folder / "remote-config.json";
            std::ofstream(config) << *_options.remoteConfig;
            arguments.insert(arguments.end(), {"--config", config.string()});
        }
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&_pid, GLIMVALE_SERVER_PROGRAM, &actions, nullptr,
                                        argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        _stdin = input[1];
        if (spawned != 0) {
            ::close(output[0]);
            _pid = -1;
            throw std::runtime_error("Cannot start " + std::string(GLIMVALE_SERVER_PROGRAM));
        }
        const std::string line = FirstLine(output[0]);
        ::close(output[0]);
        const auto colon = line.rfind(':');
        if (!line.starts_with("Listening on ") || colon == std::string::npos) {
            Kill();
            throw std::runtime_error("The server did not start: " + line + "\n" + Log());
        }
        _port = std::stoi(line.substr(colon + 1));
    }

    // The first line the server writes, waiting at most 60 s for it.
    static std::string FirstLine(int fd) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (line.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd wait{fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0)
                return line + " (no answer in time)";
            char buffer[256];
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0)
                return line + " (it ended)";
            line.append(buffer, static_cast<std::size_t>(got));
        }
        return line.substr(0, line.find('\n'));
    }

    void Reap() {
        if (_stdin >= 0)
            ::close(_stdin);
        _stdin = -1;
        if (_pid > 0) {
            int status = 0;
            ::waitpid(_pid, &status, 0);
        }
        _pid = -1;
    }

    std::filesystem::path _folder;
    ServerProcessOptions _options;
    std::string _schema;
    std::string _url;
    int _port = 0;
    pid_t _pid = -1;
    int _stdin = -1;
};

}  // namespace server::testing
