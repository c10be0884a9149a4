/*
 * Stores batches of analytics events within each player's limits and sums them up by day and name.
 * The limits live in one usage row per player, which the storing statement updates before it
 * inserts any event, so a refused batch changes neither table. A count from an earlier day or
 * minute restarts at zero: with 600 a minute, a player at 590 may send 10 more but not 11, until
 * the next minute begins.
 */
#include "server/AnalyticsSink.h"

namespace server {

namespace {

// Counts the batch in the player's minute and day and stores it, in one statement, or
// does neither when a count would pass its limit ($4 a day, $5 a minute).
constexpr Statement StoreEvents{
    "analytics_store",
    "WITH now_utc AS (SELECT (now() AT TIME ZONE 'UTC')::date AS day, "
    "  date_trunc('minute', now()) AS minute), "
    "counted AS (INSERT INTO analytics_usage AS u (user_id, day, day_events, minute, minute_events) "
    "  SELECT $1, day, $3::integer, minute, $3::integer FROM now_utc "
    "  WHERE $3::integer <= $4::integer AND $3::integer <= $5::integer "
    "  ON CONFLICT (user_id) DO UPDATE SET "
    "    day = excluded.day, "
    "    day_events = CASE WHEN u.day = excluded.day THEN u.day_events ELSE 0 END + excluded.day_events, "
    "    minute = excluded.minute, "
    "    minute_events = CASE WHEN u.minute = excluded.minute THEN u.minute_events ELSE 0 END "
    "      + excluded.minute_events "
    "  WHERE CASE WHEN u.day = excluded.day THEN u.day_events ELSE 0 END + excluded.day_events <= $4::integer "
    "    AND CASE WHEN u.minute = excluded.minute THEN u.minute_events ELSE 0 END "
    "      + excluded.minute_events <= $5::integer "
    "  RETURNING 1), "
    "stored AS (INSERT INTO analytics_events (user_id, event) "
    "  SELECT $1, e FROM jsonb_array_elements($2::jsonb) AS e WHERE EXISTS (SELECT 1 FROM counted) "
    "  RETURNING 1) "
    "SELECT count(*) FROM counted"};

// The day is cut in UTC whatever the session's time zone, and as year-month-day text it sorts in
// date order.
constexpr Statement SummariseEvents{
    "analytics_summary",
    "SELECT to_char((received AT TIME ZONE 'UTC')::date, 'YYYY-MM-DD'), event ->> 'name', count(*) "
    "FROM analytics_events GROUP BY 1, 2 ORDER BY 1, 2"};

}  // namespace

std::vector<AnalyticsSink::DailyCount> AnalyticsSink::Summary(PostgresConnection& connection) {
    const PostgresResult rows = connection.Run(SummariseEvents, {});
    std::vector<DailyCount> counts;
    counts.reserve(std::size_t(rows.Rows()));
    for (int row = 0; row < rows.Rows(); ++row)
        counts.push_back({std::string(rows.Text(row, 0)), std::string(rows.Text(row, 1)),
                          rows.Integer(row, 2)});
    return counts;
}

// `count` must be the number of elements in `events`: the limits are checked against it, and the
// statement never counts the array itself.
bool AnalyticsSink::Store(PostgresConnection& connection, const std::string& userId,
                          const std::string& events, std::size_t count,
                          const AnalyticsLimits& limits) {
    // The order fixes the statement's parameters $1 to $5, with the day's limit ahead of the
    // minute's.
    const PostgresResult counted = connection.Run(
        StoreEvents, {userId, events, std::to_string(count), std::to_string(limits.perDay),
                      std::to_string(limits.perMinute)});
    // The statement ends in a count, so there is a row to read even on a refusal: 1 when the usage
    // row was written, 0 when a limit stopped it.
    return counted.Integer(0, 0) > 0;
}

}  // namespace server
