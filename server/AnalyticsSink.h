#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "server/Postgres.h"

namespace server {

// How many analytics events one player may send.
struct AnalyticsLimits {
    std::size_t perMinute = 600;
    std::size_t perDay = 20'000;
};

// The analytics events of the players, kept as they came. Each player's events are counted
// per minute and per day in the database, so every copy of the server keeps to the same
// limits.
class AnalyticsSink {
public:
    static constexpr std::size_t MaxEventsPerBatch = 500;
    static constexpr std::size_t MaxBatchBytes = 256 * 1024;

    // Stores the `count` events of `events` (a JSON array) for the player, unless they take
    // it past a limit: then nothing is stored and it answers false.
    static bool Store(PostgresConnection& connection, const std::string& userId,
                      const std::string& events, std::size_t count, const AnalyticsLimits& limits);

    // How many events of each name came on each day (UTC), by day and then name.
    struct DailyCount {
        std::string day;  // YYYY-MM-DD
        std::string name;
        std::int64_t count = 0;
    };
    static std::vector<DailyCount> Summary(PostgresConnection& connection);
};

}  // namespace server
