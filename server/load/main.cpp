// glimvale-server-load: a bounded load driver for the game's server. Signs in a number of
// players through the token endpoint, then commits their progress and leaderboard entries
// together (as a progress synchronisation does) over a number of connections for a fixed
// time, and prints the commit rate and latencies. Loopback only; it stops by itself.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>
#include <vector>

#include <jwt/jwt.hpp>

#include "platform/services/HttpClient.h"
#include "platform/services/Url.h"
#include "platform/services/docdb/DocumentWire.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Player {
    std::string token;
    std::string userId;
};

Player SignIn(const std::string& server, const std::string& deviceId) {
    const services::HttpResponse answer = services::SendHttpRequest(
        {"GET", server + "/getJWT?deviceId=" + services::EscapeQueryValue(deviceId), {}, {}}, {});
    if (answer.status != 200)
        throw std::runtime_error("The token endpoint answered " + std::to_string(answer.status));
    // The driver only needs the user identifier; the server checks the signature.
    const auto decoded = jwt::decode(answer.body, jwt::params::algorithms({"RS256"}),
                                     jwt::params::verify(false));
    return {answer.body, decoded.payload().get_claim_value<std::string>("sub")};
}

double Percentile(std::vector<double>& sorted, double fraction) {
    if (sorted.empty())
        return 0;
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

}  // namespace

int main(int argc, char** argv) {
    std::string server = "http://127.0.0.1:8080";
    int players = 1000, connections = 32;
    double seconds = 10, warmUpSeconds = 2;
    CLI::App app("Commits progress to the game's server from many players at once.",
                 "glimvale-server-load");
    app.add_option("--server", server, "The server's address (this machine only)")
        ->default_val(server);
    app.add_option("--players", players, "Distinct players")->check(CLI::Range(1, 1'000'000))->default_val(players);
    app.add_option("--connections", connections, "Connections, one thread each")
        ->check(CLI::Range(1, 1024))
        ->default_val(connections);
    app.add_option("--seconds", seconds, "How long commits are measured")
        ->check(CLI::Range(0.1, 600.0))
        ->default_val(seconds);
    app.add_option("--warm-up", warmUpSeconds, "Seconds of commits before measuring")
        ->check(CLI::Range(0.0, 60.0))
        ->default_val(warmUpSeconds);
    CLI11_PARSE(app, argc, argv);
    const auto url = services::Url::Parse(server);
    if (!url || !url->IsLoopback()) {
        std::cerr << "glimvale-server-load: only a server on this machine may be loaded\n";
        return 2;
    }

    try {
        std::vector<Player> signedIn(static_cast<std::size_t>(players));
        {
            std::atomic<int> next{0};
            std::vector<std::thread> signers;
            for (int c = 0; c < connections; ++c)
                signers.emplace_back([&] {
                    for (int i = next++; i < players; i = next++)
                        signedIn[static_cast<std::size_t>(i)] =
                            SignIn(server, "load-player-" + std::to_string(i));
                });
            for (std::thread& signer : signers)
                signer.join();
        }

        const auto start = Clock::now();
        const auto measureFrom = start + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(warmUpSeconds));
        const auto end = measureFrom + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(seconds));
        std::vector<std::vector<double>> latencies(static_cast<std::size_t>(connections));
        std::atomic<long> failures{0};
        std::vector<std::thread> workers;
        for (int c = 0; c < connections; ++c)
            workers.emplace_back([&, c] {
                auto& mine = latencies[static_cast<std::size_t>(c)];
                mine.reserve(200'000);
                for (long round = 0;; ++round) {
                    for (int p = c; p < players; p += connections) {
                        const auto began = Clock::now();
                        if (began >= end)
                            return;
                        const Player& player = signedIn[static_cast<std::size_t>(p)];
                        const nlohmann::json progress = {{"UserID", player.userId},
                                                         {"PlayerLevel", round},
                                                         {"Gold", 100 + round},
                                                         {"ModificationTimestamp", {{"$serverTime", true}}}};
                        const nlohmann::json entry = {{"UserID", player.userId},
                                                      {"Username", "Player"},
                                                      {"PlayerLevel", round},
                                                      {"LastLeaderboardPosition", 0}};
                        const std::vector<docdb::Write> writes = {
                            {docdb::DocumentReference("progress", player.userId), progress.dump()},
                            {docdb::DocumentReference("leaderboard", player.userId), entry.dump()}};
                        const services::HttpRequest request{
                            "POST", server + docdb::wire::CommitPath,
                            {{"Authorization", "Bearer " + player.token},
                             {"Content-Type", "application/json"}},
                            docdb::wire::ToJson({}, writes).dump()};
                        bool ok = false;
                        try {
                            ok = services::SendHttpRequest(request, {}).status == 200;
                        } catch (const services::HttpRequestError&) {
                        }
                        const auto done = Clock::now();
                        if (began < measureFrom)
                            continue;
                        if (!ok)
                            ++failures;
                        else
                            mine.push_back(std::chrono::duration<double, std::milli>(done - began).count());
                    }
                }
            });
        for (std::thread& worker : workers)
            worker.join();

        std::vector<double> all;
        for (const auto& mine : latencies)
            all.insert(all.end(), mine.begin(), mine.end());
        std::sort(all.begin(), all.end());
        const double rate = static_cast<double>(all.size()) / seconds;
        std::cout.setf(std::ios::fixed);
        std::cout.precision(2);
        std::cout << "commits " << all.size() << " in " << seconds << " s: " << rate
                  << " per second; p50 " << Percentile(all, 0.50) << " ms, p99 "
                  << Percentile(all, 0.99) << " ms, max " << (all.empty() ? 0 : all.back())
                  << " ms; failures " << failures << "\n";
        return failures == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "glimvale-server-load: " << error.what() << "\n";
        return 1;
    }
}
