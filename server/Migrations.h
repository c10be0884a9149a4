#pragma once

#include <optional>
#include <string>

#include "server/Postgres.h"

namespace server {

// Brings the database to the schema this server knows: the documents, the players' device
// identities and the analytics events. Each step runs once, in order, recorded in
// schema_migrations; servers starting together take turns. `schema`, when given, is created
// first. Throws PostgresError, or std::runtime_error for a database a newer server made.
void MigrateDatabase(PostgresConnection& connection, const std::optional<std::string>& schema);

}  // namespace server
