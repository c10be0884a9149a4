// glimvale-server-load: a bounded load driver for the game's server. Registers a number of
// players' devices and signs them in through the token endpoint, then commits their
// progress and leaderboard entries together (as a progress synchronisation does) over a
// number of connections for a fixed time, spread over one or more copies of the server.
// Each commit says which version of the player's progress it read, so one that landed
// twice, or not at all, would make the next one conflict; at the end every player's
// documents are read back and checked against the last commit acknowledged for it. Prints
// the commit rate, its latencies and the check. Loopback only; it stops by itself.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/HttpClient.h"
#include "platform/services/Url.h"
#include "platform/services/docdb/DocumentWire.h"

namespace {

using Clock = std::chrono::steady_clock;

// One player's record, which the load reads and updates without a lock. Sign-in fills it, one
// worker thread then owns it, and the main thread reads it back only after the workers are joined.
struct Player {
    std::string server;
    std::string token;
    std::string userId;
    // Sent with the next commit as the version it read, so it moves only when an acknowledgement
    // brings a new one; the first commit sends 0.
    std::int64_t version = 0;  // of its progress after the last acknowledged commit
    int commits = 0;           // acknowledged
};

// Two lowercase digits per byte, high half first: "A" (0x41) becomes "41". The loop variable is
// unsigned because a negative char would index before the table.
std::string Hex(std::string_view text) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) {
        hex += Digits[c >> 4];
        hex += Digits[c & 0xf];
    }
    return hex;
}

services::HttpResponse Post(const std::string& url, const std::string& body,
                            const std::optional<std::string>& token = std::nullopt) {
    services::HttpRequest request{"POST", url, {{"Content-Type", "application/json"}}, body};
    if (token)
        request.headers.emplace_back("Authorization", "Bearer " + *token);
    return services::SendHttpRequest(request, {});
}

// The token's subject, read without checking it: the server checks the signature.
std::string SubjectOf(const std::string& token) {
    // The payload lies between the first and the last dot. Tokens use the URL-safe base64
    // alphabet, so its two differing characters are mapped back before the lookup.
    const auto first = token.find('.'), last = token.rfind('.');
    std::string payload = token.substr(first + 1, last - first - 1);
    std::ranges::replace(payload, '-', '+');
    std::ranges::replace(payload, '_', '/');
    static constexpr std::string_view Alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string decoded;
    // Six bits arrive per character and a byte leaves as soon as eight are held. The count runs 6,
    // 12 to 4, 10 to 2, 8 to 0, so four characters give three bytes. Older bits shifted out of the
    // top have already been written, and leftover bits at the end are dropped, which is why
    // missing padding does no harm.
    std::uint32_t bits = 0;
    int held = 0;
    for (char c : payload) {
        bits = (bits << 6) | static_cast<std::uint32_t>(Alphabet.find(c));
        if ((held += 6) >= 8)
            decoded += static_cast<char>((bits >> (held -= 8)) & 0xff);
    }
    return nlohmann::json::parse(decoded).at("sub").get<std::string>();
}

// Registers the device, then trades its secret for a token. Any other status throws, which ends
// the whole run, since a player without a token could not commit.
Player SignIn(const std::string& server, const std::string& deviceId) {
    // Derived from the device's name alone, so a later run with the same prefix presents the same
    // secret. It is padded to at least 40 characters: "load-player-7" gives 12 + 26 = 38 and two
    // zeros. Longer ones are kept whole, as the larger size is taken.
    std::string secret = "load-secret-" + Hex(deviceId);
    secret.resize(std::max<std::size_t>(secret.size(), 40), '0');
    const services::HttpResponse registered = Post(
        server + "/registerDevice", nlohmann::json{{"deviceId", deviceId}, {"deviceSecret", secret}}.dump());
    if (registered.status != 201 && registered.status != 200)
        throw std::runtime_error("Registering a device was answered " + std::to_string(registered.status));
    const services::HttpResponse issued = services::SendHttpRequest(
        {"GET", server + "/getJWT?deviceId=" + services::EscapeQueryValue(deviceId),
         {{"X-Device-Secret", secret}}, {}},
        {});
    if (issued.status != 200)
        throw std::runtime_error("The token endpoint answered " + std::to_string(issued.status));
    // The answer's whole body is the token. Version and commits keep their initial 0.
    return {server, issued.body, SubjectOf(issued.body)};
}

// Both documents carry the same count, so the final check can tell when only one of them was
// written. A count of 3 gives Count 3, Gold 103 and PlayerLevel 3.
std::vector<docdb::Write> WritesOf(const Player& player, int count) {
    const nlohmann::json progress = {{"UserID", player.userId},
                                     {"Count", count},
                                     {"Gold", 100 + count},
                                     {"ModificationTimestamp", {{"$serverTime", true}}}};
    const nlohmann::json entry = {{"UserID", player.userId},
                                  {"Username", "Player"},
                                  {"PlayerLevel", count},
                                  {"LastLeaderboardPosition", 0}};
    return {{docdb::DocumentReference("progress", player.userId), progress.dump()},
            {docdb::DocumentReference("leaderboard", player.userId), entry.dump()}};
}

// Whether the player's documents are those of its last acknowledged commit.
bool HoldsItsLastCommit(const Player& player) {
    for (const char* collection : {"progress", "leaderboard"}) {
        const services::HttpResponse read =
            Post(player.server + docdb::wire::GetPath,
                 docdb::wire::ToJson(docdb::DocumentReference(collection, player.userId)).dump(), player.token);
        // Parsing does not throw here, but asking a body that is not a JSON object for a value
        // does; the caller takes that exception as a failed read and tries again.
        const nlohmann::json document = nlohmann::json::parse(read.body, nullptr, false).value("document", nlohmann::json());
        // Both documents are held to the one version, since a commit writes them together and is
        // acknowledged with a single number.
        if (read.status != 200 || !document.is_object() || document["version"] != player.version)
            return false;
        const nlohmann::json& fields = document["fields"];
        // The string_view makes this compare the text; two char pointers would compare addresses.
        const char* counted = std::string_view(collection) == "progress" ? "Count" : "PlayerLevel";
        // A missing count reads as -1, which no player's number of commits can equal.
        if (fields.value(counted, -1) != player.commits)
            return false;
    }
    return true;
}

// Expects ascending values and a fraction from 0 to 1. The index is rounded down: of 1000 samples,
// 0.99 gives 989.01 and so element 989, while 1 would give the last.
double Percentile(const std::vector<double>& sorted, double fraction) {
    // With no samples, size() - 1 would wrap round to a huge index.
    if (sorted.empty())
        return 0;
    return sorted[static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1))];
}

}  // namespace

// Runs in phases that must not overlap: sign in everyone, commit until the deadline, join the
// workers, then read back. Exits with 0 when nothing failed, conflicted or mismatched, 1
// otherwise, and 2 for a server that is not on this machine.
int main(int argc, char** argv) {
    std::vector<std::string> servers;
    std::string devicePrefix = "load-player-";
    int players = 1000, connections = 32;
    double seconds = 10, warmUpSeconds = 2;
    CLI::App app("Commits progress to the game's server from many players at once.",
                 "glimvale-server-load");
    app.add_option("--server", servers, "A copy of the server (this machine only); repeat for more")
        ->required();
    app.add_option("--players", players, "Distinct players")->check(CLI::Range(1, 1'000'000))->default_val(players);
    app.add_option("--device-prefix", devicePrefix, "How the players' devices are named")
        ->default_val(devicePrefix);
    app.add_option("--connections", connections, "Connections, one thread each, spread over the servers")
        ->check(CLI::Range(1, 1024))
        ->default_val(connections);
    app.add_option("--seconds", seconds, "How long commits are measured")
        ->check(CLI::Range(0.1, 600.0))
        ->default_val(seconds);
    app.add_option("--warm-up", warmUpSeconds, "Seconds of commits before measuring")
        ->check(CLI::Range(0.0, 60.0))
        ->default_val(warmUpSeconds);
    CLI11_PARSE(app, argc, argv);
    // All the addresses are checked before the first request, so one bad address among several
    // stops the run before any server is touched.
    for (const std::string& server : servers) {
        const auto url = services::Url::Parse(server);
        if (!url || !url->IsLoopback()) {
            std::cerr << "glimvale-server-load: only a server on this machine may be loaded\n";
            return 2;
        }
    }

    try {
        // Player p commits over connection p % connections, which talks to one server.
        auto serverOf = [&](int connection) { return servers[static_cast<std::size_t>(connection) % servers.size()]; };
        // Sized once, before the threads start: each writes elements of its own, and a vector that
        // grew meanwhile would move them.
        std::vector<Player> signedIn(static_cast<std::size_t>(players));
        {
            // Hands out player numbers, each to a single thread, so a quick thread simply signs in
            // more of them.
            std::atomic<int> next{0};
            std::mutex failureMutex;
            std::exception_ptr failure;
            std::vector<std::thread> signers;
            for (int c = 0; c < connections; ++c)
                signers.emplace_back([&] {
                    try {
                        for (int i = next++; i < players; i = next++)
                            signedIn[static_cast<std::size_t>(i)] =
                                SignIn(serverOf(i % connections), devicePrefix + std::to_string(i));
                    } catch (...) {
                        // An exception leaving a thread would end the process, so it is kept for
                        // the main thread; of several, the last one stays. Moving the counter to
                        // the end lets the other threads finish the player in hand and take no
                        // more.
                        std::lock_guard lock(failureMutex);
                        failure = std::current_exception();
                        next = players;
                    }
                });
            for (std::thread& signer : signers)
                signer.join();
            if (failure)
                std::rethrow_exception(failure);
        }

        // Taken after the last sign-in, so registering players uses up none of the time. With the
        // default 2 and 10 seconds, measuring runs from second 2 to second 12.
        const auto start = Clock::now();
        const auto measureFrom = start + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(warmUpSeconds));
        const auto end = measureFrom + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(seconds));
        // One list per thread, so recording a latency needs no lock that would itself slow the
        // commits.
        std::vector<std::vector<double>> latencies(static_cast<std::size_t>(connections));
        std::atomic<long> failures{0}, conflicts{0};
        std::vector<std::thread> workers;
        // The thread's number is captured by value, because the loop changes its variable while
        // the threads run.
        for (int c = 0; c < connections; ++c)
            workers.emplace_back([&, c] {
                auto& mine = latencies[static_cast<std::size_t>(c)];
                mine.reserve(200'000);
                for (;;) {
                    // Thread c takes every player whose number leaves c when divided by the
                    // connections: of 32, thread 5 has players 5, 37, 69 and so on. No player is
                    // shared, so its commits follow one another and its version is never stale
                    // through another thread.
                    for (int p = c; p < players; p += connections) {
                        const auto began = Clock::now();
                        // Looked at before each commit: none begins after the end, but one begun
                        // just before it is completed and counted.
                        if (began >= end)
                            return;
                        Player& player = signedIn[static_cast<std::size_t>(p)];
                        const docdb::ReadVersion read{docdb::DocumentReference("progress", player.userId),
                                                      player.version};
                        // Proposes the next count without storing it. After a conflict or a
                        // failure the player is unchanged, so its next turn sends the same version
                        // and count again.
                        const std::string body =
                            docdb::wire::ToJson(std::span(&read, 1), WritesOf(player, player.commits + 1)).dump();
                        // Stays 0 when the request itself fails, which then counts as a failure
                        // below.
                        int status = 0;
                        nlohmann::json answer;
                        try {
                            const services::HttpResponse response =
                                Post(player.server + docdb::wire::CommitPath, body, player.token);
                            status = response.status;
                            answer = nlohmann::json::parse(response.body, nullptr, false);
                        } catch (const services::HttpRequestError&) {
                        }
                        const auto done = Clock::now();
                        if (status == 200 && answer.is_object() && answer.contains("version")) {
                            player.version = answer["version"].get<std::int64_t>();
                            ++player.commits;
                        } else if (status == 409) {
                            ++conflicts;
                        } else {
                            ++failures;
                        }
                        // Warm-up commits leave no latency, though they do count in the player's
                        // commits and must be there at the final check.
                        if (began >= measureFrom && status == 200)
                            mine.push_back(std::chrono::duration<double, std::milli>(done - began).count());
                    }
                }
            });
        for (std::thread& worker : workers)
            worker.join();

        // Includes the warm-up, so the printed commits can exceed the rate multiplied by the
        // seconds.
        long mismatches = 0, commits = 0;
        for (const Player& player : signedIn) {
            commits += player.commits;
            bool holds = false;
            // A read that fails is asked again; one that keeps failing counts as a mismatch.
            for (int attempt = 0; attempt < 3 && !holds; ++attempt) {
                try {
                    holds = HoldsItsLastCommit(player);
                    // A definite answer, whether match or mismatch, is final; only an exception
                    // leads to another attempt.
                    break;
                } catch (const std::exception&) {
                }
            }
            mismatches += holds ? 0 : 1;
        }

        std::vector<double> all;
        for (const auto& mine : latencies)
            all.insert(all.end(), mine.begin(), mine.end());
        std::sort(all.begin(), all.end());
        std::cout.setf(std::ios::fixed);
        std::cout.precision(2);
        // The rate is the measured samples over the measured seconds: 25,000 in 10 seconds print
        // as 2500.00. Latencies are in milliseconds.
        std::cout << "tps " << static_cast<double>(all.size()) / seconds << " p50 " << Percentile(all, 0.50)
                  << " p99 " << Percentile(all, 0.99) << " p99.9 " << Percentile(all, 0.999) << " commits "
                  << commits << " conflicts " << conflicts << " failures " << failures << " players "
                  << players << " mismatched " << mismatches << "\n";
        return failures == 0 && conflicts == 0 && mismatches == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "glimvale-server-load: " << error.what() << "\n";
        return 1;
    }
}
