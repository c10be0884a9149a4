// The server as an attacker meets it: each test stages one attack on a real server over the
// test database, and checks that the server refuses it, stays responsive to everyone else
// and gives nothing away.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <thread>
#include <vector>

#include "platform/services/docdb/DocumentWire.h"
#include "server/GameServer.h"
#include "server/testing/GameServerFixture.h"

namespace server {
namespace {

using docdb::DocumentReference;
using nlohmann::json;
using services::HttpResponse;
using testing::ServerProcess;
using testing::ServerProcessOptions;
using testing::Set;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A TCP connection of the test's own to the server, from `source` (another loopback
// address stands for another client), for what the game's client would never send.
class RawConnection {
public:
    RawConnection(int port, const char* source = "127.0.0.1") : _fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &local.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<std::uint16_t>(port));
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const timeval sendLimit{5, 0};
        ::setsockopt(_fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
        if (_fd < 0 || ::bind(_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            ::connect(_fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0)
            throw std::runtime_error("Cannot connect to the server from " + std::string(source));
    }
    ~RawConnection() { ::close(_fd); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // False once the server takes no more.
    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }
    bool Readable(std::chrono::milliseconds wait) const {
        pollfd ready{_fd, POLLIN, 0};
        return ::poll(&ready, 1, static_cast<int>(wait.count())) == 1;
    }
    // What the server sends until it closes the connection or `wait` passes in silence.
    std::string Receive(std::chrono::milliseconds wait = 10s) {
        std::string received;
        char buffer[4096];
        while (Readable(wait)) {
            const ssize_t got = ::recv(_fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(got));
        }
        return received;
    }
    // Whether the server has closed the connection (what it sent before is dropped).
    bool ClosedByServer(std::chrono::milliseconds wait) {
        char buffer[4096];
        while (Readable(wait)) {
            const ssize_t got = ::recv(_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN))
                return true;
        }
        return false;
    }

private:
    int _fd;
};

int StatusOf(const std::string& answer) {
    std::smatch match;
    return std::regex_search(answer, match, std::regex("^HTTP/1\\.1 (\\d{3}) ")) ? std::stoi(match[1])
                                                                                 : 0;
}

std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

// The most memory the process has held at once.
std::size_t PeakMemoryBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stoul(line.substr(6)) * 1024;
    return 0;
}

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void AllowManyDescriptors() {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 8192);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

class HostileClientsTest : public testing::GameServerFixture {
protected:
    ServerProcessOptions Options() override {
        ServerProcessOptions options = GameServerFixture::Options();
        options.maxConnectionsPerAddress = 300;
        return options;
    }
    // The server still answers as it should.
    void ExpectServing() {
        const HttpResponse config = Send("GET", "/config");
        EXPECT_EQ(config.status, 200) << config.body;
    }
};

TEST_F(HostileClientsTest, BodiesNestedTooDeepAreRefusedAndTheServerStaysUp) {
    const std::string token = TokenOfDevice("device-1");
    const DocumentReference progress("progress", CallerOf(token).userId);
    auto commitOf = [&](const std::string& nested) {
        const std::string document = R"({"Deep":)" + nested + "}";
        return docdb::wire::ToJson({}, std::vector{docdb::Write{progress, document}}).dump();
    };
    struct Case {
        std::string name, path, body;
    };
    const Case cases[] = {
        {"a document 100,000 deep", docdb::wire::CommitPath, commitOf(Nested(100'000))},
        {"a document 30,000 deep", docdb::wire::CommitPath, commitOf(Nested(30'000))},
        {"an analytics event 100,000 deep", "/analytics",
         R"({"events":[{"name":"deep","value":)" + Nested(100'000) + "}]}"},
        {"a request 100,000 deep", docdb::wire::GetPath, Nested(100'000)},
    };
    for (const Case& c : cases) {
        ASSERT_LT(c.body.size(), GameServer::MaxBodyBytes) << c.name;
        const HttpResponse answer = Send("POST", c.path, c.body, token);
        EXPECT_EQ(answer.status, 400) << c.name << ": " << answer.body.substr(0, 200);
        EXPECT_NE(answer.body.find("nests deeper than 64"), std::string::npos) << c.name;
        ExpectServing();
    }
    EXPECT_EQ(Send("POST", docdb::wire::CommitPath, commitOf(Nested(40)), token).status, 200)
        << "as deep as the game's readers take";
}

TEST_F(HostileClientsTest, ChunkedAndCompressedBodiesAreRefusedAtTheCapWithoutGrowingTheServer) {
    const std::size_t peakBefore = PeakMemoryBytes(server->Pid());
    const std::string head = "POST /analytics HTTP/1.1\r\nHost: x\r\n";
    const std::string chunk = std::string("10000\r\n") + std::string(0x10000, 'x') + "\r\n";
    struct Case {
        std::string name, head;
        std::size_t streamedBytes;  // chunks sent after the head, as long as the server takes them
        int status;
    };
    const Case cases[] = {
        {"a chunk said to be 512 MiB", head + "Transfer-Encoding: chunked\r\n\r\n20000000\r\n", 0, 413},
        {"500 MB in chunks of 64 KiB", head + "Transfer-Encoding: chunked\r\n\r\n", 500'000'000, 413},
        {"a Content-Length of 500 MB", head + "Content-Length: 500000000\r\n\r\n", 0, 413},
        {"a gzip body", head + "Content-Encoding: gzip\r\nContent-Length: 298000\r\n\r\n", 0, 415},
        {"chunked and a length", head + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n", 0, 400},
        {"another transfer coding", head + "Transfer-Encoding: gzip, chunked\r\n\r\n", 0, 501},
    };
    for (const Case& c : cases) {
        RawConnection connection(server->Port());
        ASSERT_TRUE(connection.Send(c.head)) << c.name;
        // Stream until the server answers: it refuses as the body passes 1 MiB.
        for (std::size_t sent = 0; sent < c.streamedBytes && !connection.Readable(0ms); sent += chunk.size())
            if (!connection.Send(chunk))
                break;
        const std::string answer = connection.Receive();
        EXPECT_EQ(StatusOf(answer), c.status) << c.name << ": " << answer.substr(0, 300);
        EXPECT_NE(answer.find("\"reason\""), std::string::npos) << c.name;
        ExpectServing();
    }
    EXPECT_LT(PeakMemoryBytes(server->Pid()), peakBefore + 64 * 1024 * 1024)
        << "the server held what it refused";
}

// Connections of an attacker that come back as soon as the server drops them: idle ones,
// or ones that send a request's head a line at a time.
class Attackers {
public:
    Attackers(int port, int count, std::vector<const char*> sources,
              std::optional<std::chrono::milliseconds> lineEvery)
        : _port(port), _sources(std::move(sources)), _lineEvery(lineEvery) {
        for (int i = 0; i < count; ++i)
            _connections.push_back(Open(i));
        _thread = std::thread([this] { Keep(); });
    }
    ~Attackers() {
        _stop = true;
        _thread.join();
    }
    int reopened() const { return _reopened; }

private:
    std::unique_ptr<RawConnection> Open(std::size_t i) {
        return std::make_unique<RawConnection>(_port, _sources[i % _sources.size()]);
    }
    void Keep() {
        auto nextLine = Clock::now();
        while (!_stop) {
            const bool sendLine = _lineEvery && Clock::now() >= nextLine;
            for (std::size_t i = 0; i < _connections.size(); ++i) {
                if (_connections[i]->ClosedByServer(0ms)) {
                    _connections[i] = Open(i);
                    ++_reopened;
                    _started[i] = false;
                }
                if (sendLine) {
                    const char* line = _started[i] ? "X-Slow: 1\r\n" : "POST /documents/get HTTP/1.1\r\n";
                    _started[i] = _connections[i]->Send(line);
                }
            }
            if (sendLine)
                nextLine = Clock::now() + *_lineEvery;
            std::this_thread::sleep_for(20ms);
        }
    }

    int _port;
    std::vector<const char*> _sources;
    std::optional<std::chrono::milliseconds> _lineEvery;
    std::vector<std::unique_ptr<RawConnection>> _connections;
    std::map<std::size_t, bool> _started;
    std::atomic<bool> _stop{false};
    std::atomic<int> _reopened{0};
    std::thread _thread;
};

TEST_F(HostileClientsTest, SlowAndIdleClientsHoldBackNobodyElse) {
    AllowManyDescriptors();
    const std::string token = TokenOfDevice("device-1");
    const DocumentReference progress("progress", CallerOf(token).userId);
    struct Case {
        std::string name;
        int count;
        std::vector<const char*> sources;
        std::optional<std::chrono::milliseconds> lineEvery;
    };
    const Case cases[] = {
        // More than the server's workers, each keeping its request's head open with a line
        // every half second (inside the time the server gives each read).
        {"32 clients sending their heads a line at a time", 32, {"127.0.0.1"}, 500ms},
        {"1,000 idle connections", 1000, {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}, std::nullopt},
    };
    for (const Case& c : cases) {
        Attackers attackers(server->Port(), c.count, c.sources, c.lineEvery);
        auto store = StoreFor(token);
        std::vector<double> milliseconds;
        const auto until = Clock::now() + 3s;
        while (Clock::now() < until) {
            const auto start = Clock::now();
            store.Read(progress, docdb::Source::Server);
            milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        EXPECT_GE(milliseconds.size(), 50u) << c.name;
        EXPECT_LT(Percentile(milliseconds, 0.99), 200.0) << c.name;
        if (c.lineEvery) {
            EXPECT_GT(attackers.reopened(), 0) << c.name << ": a head taking too long is dropped";
        }
    }
}

TEST_F(HostileClientsTest, OneAddressOpensNoMoreConnectionsThanItsShare) {
    AllowManyDescriptors();
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (int i = 0; i < 400; ++i)
        connections.push_back(std::make_unique<RawConnection>(server->Port(), "127.0.0.6"));
    std::this_thread::sleep_for(300ms);  // well inside the time the server lets one idle
    const auto dropped = std::count_if(connections.begin(), connections.end(),
                                       [](auto& connection) { return connection->ClosedByServer(0ms); });
    EXPECT_EQ(dropped, 100) << "300 connections are the share of one address here";
    ExpectServing();
}

TEST_F(HostileClientsTest, ATokenGoesOnlyToTheDeviceThatProvesItself) {
    const std::string mine = TokenOfDevice("my-device");
    const std::string me = CallerOf(mine).userId;
    TokenOfDevice("your-device");
    TokenOfDevice("developer-device");
    auto ask = [&](const std::string& device, std::optional<std::string> secret) {
        services::HttpRequest request{"GET", server->Address() + "/getJWT?deviceId=" + device, {}, {}};
        if (secret)
            request.headers.emplace_back("X-Device-Secret", *secret);
        return services::SendHttpRequest(request, {});
    };
    struct Case {
        std::string name, device;
        std::optional<std::string> secret;
    };
    const Case cases[] = {
        {"no secret", "my-device", std::nullopt},
        {"a wrong secret", "my-device", std::string(40, 'a')},
        {"another device's secret", "my-device", testing::DeviceSecretOf("your-device")},
        {"a device nobody registered", "nobody", testing::DeviceSecretOf("nobody")},
        {"a developer device without its secret", "developer-device", testing::DeviceSecretOf("my-device")},
        {"a secret too short to be one", "my-device", std::string("short")},
    };
    const HttpResponse wrong = ask("my-device", std::string(40, 'a'));
    for (const Case& c : cases) {
        const HttpResponse answer = ask(c.device, c.secret);
        EXPECT_EQ(answer.status, 401) << c.name;
        EXPECT_EQ(answer.body, wrong.body) << c.name << ": every refusal reads the same";
    }

    // A registered device keeps its secret: registering it again with another is refused.
    const HttpResponse taken = Send("POST", "/registerDevice",
                                    json{{"deviceId", "my-device"}, {"deviceSecret", std::string(40, 'b')}}.dump());
    EXPECT_EQ(taken.status, 409) << taken.body;
    EXPECT_EQ(CallerOf(TokenOfDevice("my-device")).userId, me);
    EXPECT_TRUE(CallerOf(TokenOfDevice("developer-device")).developer);

    // The database keeps a hash, never the secret.
    const PostgresResult kept = schema->Connect().Execute(
        "SELECT encode(secret_hash, 'escape'), length(secret_hash) FROM players WHERE device_id = 'my-device'");
    ASSERT_EQ(kept.Rows(), 1);
    EXPECT_EQ(kept.Integer(0, 1), 32);
    EXPECT_EQ(std::string(kept.Text(0, 0)).find(testing::DeviceSecretOf("my-device")), std::string::npos);
}

// A request of the test's own from `source`, answered before the connection closes.
int StatusFrom(int port, const char* source, const std::string& method, const std::string& target,
               const std::string& body = {}, const std::string& headers = {}) {
    RawConnection connection(port, source);
    connection.Send(method + " " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + headers +
                    "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    return StatusOf(connection.Receive());
}

class RateLimitedServerTest : public HostileClientsTest {
protected:
    ServerProcessOptions Options() override {
        ServerProcessOptions options = HostileClientsTest::Options();
        options.registrationBurst = 3;
        options.registrationsPerHour = 1;
        options.tokenBurst = 5;
        options.tokensPerHour = 1;
        return options;
    }
};

TEST_F(RateLimitedServerTest, RegistrationsAndTokenRequestsAreLimitedPerClientAddress) {
    auto registration = [&](const char* source, int i) {
        const std::string device = std::string("device-") + source + "-" + std::to_string(i);
        return StatusFrom(server->Port(), source, "POST", "/registerDevice",
                          json{{"deviceId", device}, {"deviceSecret", testing::DeviceSecretOf(device)}}.dump());
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(registration("127.0.0.1", i), 201) << i;
    EXPECT_EQ(registration("127.0.0.1", 3), 429) << "past the burst";
    EXPECT_EQ(registration("127.0.0.2", 0), 201) << "another address has a share of its own";

    const std::string device = "device-127.0.0.1-0";
    const std::string proof = "X-Device-Secret: " + testing::DeviceSecretOf(device) + "\r\n";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(StatusFrom(server->Port(), "127.0.0.1", "GET", "/getJWT?deviceId=" + device, {}, proof), 200) << i;
    EXPECT_EQ(StatusFrom(server->Port(), "127.0.0.1", "GET", "/getJWT?deviceId=" + device, {}, proof), 429);
    const HttpResponse limited = Send("GET", "/getJWT?deviceId=" + device);
    EXPECT_EQ(limited.status, 429);
    EXPECT_TRUE(limited.Header("Retry-After"));
}

class OneWorkerServerTest : public HostileClientsTest {
protected:
    ServerProcessOptions Options() override {
        ServerProcessOptions options = HostileClientsTest::Options();
        options.workers = 1;
        options.queuedRequests = 2;
        options.requestTimeoutSeconds = 30;
        return options;
    }
};

TEST_F(OneWorkerServerTest, ABusyServerAnswers503AtOnceInsteadOfQueueingWithoutEnd) {
    const std::string token = TokenOfDevice("device-1");
    const DocumentReference progress("progress", CallerOf(token).userId);
    // The test holds the lock a commit of the player's progress takes: the one worker waits
    // on it with the first commit, the next two wait in the queue, and the fourth finds
    // the queue full.
    PostgresConnection holder = schema->Connect();
    holder.Execute("SELECT pg_advisory_lock(hashtextextended($1, 0))", {progress.Path()});
    const std::string commit = docdb::wire::ToJson({}, std::vector{Set(progress, {{"Gold", 1}})}).dump();
    std::vector<std::unique_ptr<RawConnection>> waiting;
    auto send = [&] {
        waiting.push_back(std::make_unique<RawConnection>(server->Port()));
        waiting.back()->Send("POST /documents/commit HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
                             "\r\nContent-Length: " + std::to_string(commit.size()) + "\r\n\r\n" + commit);
    };
    for (int i = 0; i < 3; ++i) {
        send();
        std::this_thread::sleep_for(200ms);  // in the worker or the queue before the next
    }
    send();
    const std::string busy = waiting.back()->Receive(5s);
    EXPECT_EQ(StatusOf(busy), 503) << busy;
    EXPECT_NE(busy.find("Retry-After: 1"), std::string::npos);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(waiting[i]->Readable(0ms)) << i << " is answered only once it is served";

    holder.Execute("SELECT pg_advisory_unlock(hashtextextended($1, 0))", {progress.Path()});
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(StatusOf(waiting[i]->Receive(500ms)), 200) << i;
}

TEST(TestDatabaseTest, RefusesAConnectionWithoutThePassword) {
    const auto url = testing::TestDatabaseUrl();
    if (!url)
        GTEST_SKIP() << "No test database: GLIMVALE_TEST_DATABASE_URL is not set";
    std::smatch passfile;
    ASSERT_TRUE(std::regex_search(*url, passfile, std::regex("passfile=(\\S+)")))
        << "the test database's address names no password file: " << *url;
    struct stat file {};
    ASSERT_EQ(::stat(passfile[1].str().c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 077, 0u) << "the password file is for its owner only";
    EXPECT_NO_THROW(PostgresConnection(*url, std::nullopt));

    docdb::testing::TemporaryFolder folder;
    std::ofstream(folder / "wrong") << "*:*:*:postgres:not-the-password\n";
    std::filesystem::permissions(folder / "wrong", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    for (const std::string& file : {(folder / "none").string(), (folder / "wrong").string()}) {
        const std::string without = std::regex_replace(*url, std::regex("passfile=\\S+"), "passfile=" + file);
        EXPECT_THROW(PostgresConnection(without, std::nullopt), PostgresError) << file;
    }
}

TEST_F(HostileClientsTest, AnalyticsPastAPlayersShareAreAnswered429AndNotStored) {
    struct Case {
        std::string name, device;
        int perMinute, perDay;
    };
    const Case cases[] = {{"the minute's share", "minute-device", 700, 100'000},
                          {"the day's share", "day-device", 100'000, 700}};
    const json batch = {{"events", std::vector<json>(200, json{{"name", "level_end"}})}};
    // The shares are counted per calendar minute and day of the database's clock: a case whose
    // sends straddle the turn of a minute is played once more, by a device of its own.
    auto databaseMinute = [&] {
        return std::string(
            schema->Connect().Execute("SELECT date_trunc('minute', now())::text", {}).Text(0, 0));
    };
    for (const Case& c : cases) {
        for (const std::string& device : {c.device, c.device + "-again"}) {
            ServerProcessOptions options = Options();
            options.analyticsPerMinute = c.perMinute;
            options.analyticsPerDay = c.perDay;
            ServerProcess limited(*schema, folder / device, options);
            const std::string token = limited.TokenOfDevice(device);
            auto send = [&](const json& body) {
                return services::SendHttpRequest({"POST",
                                                  limited.Address() + "/analytics",
                                                  {{"Authorization", "Bearer " + token}},
                                                  body.dump()},
                                                 {});
            };
            const std::string minute = databaseMinute();
            int accepted = 0;
            for (int i = 0; i < 3; ++i)
                accepted += send(batch).status == 200 ? 1 : 0;
            const HttpResponse flooded = send(batch);
            if (databaseMinute() != minute && device == c.device)
                continue;
            EXPECT_EQ(accepted, 3) << c.name;
            EXPECT_EQ(flooded.status, 429) << c.name;
            EXPECT_TRUE(flooded.Header("Retry-After")) << c.name;
            const PostgresResult stored = schema->Connect().Execute(
                "SELECT count(*) FROM analytics_events e JOIN players p ON p.user_id = e.user_id "
                "WHERE p.device_id = $1",
                {device});
            EXPECT_EQ(stored.Integer(0, 0), 600) << c.name;
            break;
        }
    }
    const std::string token = TokenOfDevice("device-1");
    const json tooMany = {{"events", std::vector<json>(501, json{{"name", "x"}})}};
    EXPECT_EQ(Send("POST", "/analytics", tooMany.dump(), token).status, 400);
    const json tooLarge = {{"events", {{{"name", std::string(300 * 1024, 'x')}}}}};
    EXPECT_EQ(Send("POST", "/analytics", tooLarge.dump(), token).status, 413);
}

TEST_F(HostileClientsTest, ACommitTellsNothingOfWhetherAnotherPlayersPurchaseExists) {
    const std::string you = CallerOf(TokenOfDevice("your-device")).userId;
    const std::string myToken = TokenOfDevice("my-device");
    const std::string me = CallerOf(myToken).userId;
    auto maintainer = MaintainerStore();
    ASSERT_EQ(maintainer.Commit({}, std::vector{Set({"purchases", "t-yours"}, {{"UserId", you}}),
                                                Set({"purchases", "t-mine"}, {{"UserId", me}})}),
              docdb::CommitOutcome::Committed);
    const std::int64_t yours =
        maintainer.Read({"purchases", "t-yours"}, docdb::Source::Server).document->version;
    auto mine = StoreFor(myToken);
    const auto myProgress = std::vector{Set({"progress", me}, {{"Gold", 1}})};
    // Whatever version the commit says it read, another's purchase answers as an absent one.
    for (const std::int64_t version : {std::int64_t(0), yours}) {
        auto outcome = [&](const char* purchase) {
            const docdb::ReadVersion read{{"purchases", purchase}, version};
            return mine.Commit(std::span(&read, 1), myProgress);
        };
        EXPECT_EQ(outcome("t-yours"), outcome("t-nobodys")) << "read as version " << version;
    }
    // One's own purchase is compared as it is.
    const std::int64_t own = mine.Read({"purchases", "t-mine"}, docdb::Source::Server).document->version;
    const docdb::ReadVersion current{{"purchases", "t-mine"}, own};
    const docdb::ReadVersion stale{{"purchases", "t-mine"}, 0};
    EXPECT_EQ(mine.Commit(std::span(&current, 1), myProgress), docdb::CommitOutcome::Committed);
    EXPECT_EQ(mine.Commit(std::span(&stale, 1), myProgress), docdb::CommitOutcome::Conflict);
}

TEST_F(HostileClientsTest, ATokenForAnotherAudienceIsRefused) {
    const std::string token = TokenOfDevice("device-1");
    const Caller player = CallerOf(token);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    const TokenSigner elsewhere(ReadKeyFile(server->KeyFile()), "glimvale-test", "another-service");
    const std::string commit =
        docdb::wire::ToJson({}, std::vector{Set({"progress", player.userId}, {{"Gold", 1}})}).dump();
    const HttpResponse refused = Send("POST", docdb::wire::CommitPath, commit, elsewhere.Issue(player, now));
    EXPECT_EQ(refused.status, 401);
    EXPECT_NE(refused.body.find("not meant for this server"), std::string::npos) << refused.body;
    EXPECT_EQ(Send("POST", docdb::wire::CommitPath, commit, token).status, 200);
}

}  // namespace
}  // namespace server
