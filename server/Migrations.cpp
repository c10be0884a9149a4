#include "server/Migrations.h"

#include <array>
#include <stdexcept>

namespace server {

namespace {

// Never edit a step that has shipped: add another.
constexpr std::array<const char*, 3> Steps = {
    R"sql(
CREATE TABLE documents (
    collection text NOT NULL,
    id text NOT NULL,
    body jsonb NOT NULL,
    version bigint NOT NULL,
    updated timestamptz NOT NULL,
    PRIMARY KEY (collection, id));
CREATE SEQUENCE document_versions;
CREATE TABLE players (
    device_id text PRIMARY KEY,
    user_id text NOT NULL UNIQUE,
    created timestamptz NOT NULL DEFAULT now());
CREATE TABLE analytics_events (
    id bigserial PRIMARY KEY,
    user_id text NOT NULL,
    received timestamptz NOT NULL DEFAULT now(),
    event jsonb NOT NULL);
)sql",
    // The document the game's reachability probe reads: the server answering it means the
    // database can be reached.
    R"sql(
INSERT INTO documents (collection, id, body, version, updated)
VALUES ('Metadata', 'access-check', '{"Accessible": true}', nextval('document_versions'), now())
ON CONFLICT (collection, id) DO NOTHING;
)sql",
    // A device proves itself with a secret of its own, of which only a hash is kept; a player
    // made before has none, and gets no token until an operator sets one. Each player's
    // analytics events are counted per minute and per day.
    R"sql(
ALTER TABLE players ADD COLUMN secret_hash bytea;
CREATE TABLE analytics_usage (
    user_id text PRIMARY KEY,
    day date NOT NULL,
    day_events integer NOT NULL,
    minute timestamptz NOT NULL,
    minute_events integer NOT NULL);
)sql",
};

// Any constant of our own: it only has to be the same for every server.
constexpr const char* MigrationLock = "SELECT pg_advisory_xact_lock(7107110112)";

}  // namespace

void MigrateDatabase(PostgresConnection& connection, const std::optional<std::string>& schema) {
    PostgresConnection::Transaction transaction(connection);
    connection.Execute(MigrationLock);
    if (schema)
        connection.Execute("CREATE SCHEMA IF NOT EXISTS " + QuotedIdentifier(*schema));
    connection.Execute(
        "CREATE TABLE IF NOT EXISTS schema_migrations ("
        "version integer PRIMARY KEY, applied timestamptz NOT NULL DEFAULT now())");
    const std::int64_t applied =
        connection.Execute("SELECT coalesce(max(version), 0) FROM schema_migrations").Integer(0, 0);
    if (applied > static_cast<std::int64_t>(Steps.size()))
        throw std::runtime_error("The database was made by a newer server (schema version " +
                                 std::to_string(applied) + ", this server knows " +
                                 std::to_string(Steps.size()) + ")");
    for (std::size_t step = static_cast<std::size_t>(applied); step < Steps.size(); ++step) {
        connection.ExecuteScript(Steps[step]);
        connection.Execute("INSERT INTO schema_migrations (version) VALUES ($1)",
                           {std::to_string(step + 1)});
    }
    transaction.Commit();
}

}  // namespace server
