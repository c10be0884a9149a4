#pragma once

#include <functional>

#include "platform/services/docdb/DocumentStore.h"
#include "server/Postgres.h"

namespace server {

// Sees each write of a commit, inside the commit's transaction, with whether its document
// exists at that moment; throws to refuse the commit, which then writes nothing.
using WriteGuard = std::function<void(const docdb::Write& write, bool exists)>;

// The documents in PostgreSQL: one row per document (collection, id, JSONB body, version,
// update time). A commit is one SQL transaction: it locks every document it read or writes
// (in one order, so commits never deadlock), compares the versions its reads saw, takes one
// new version and the database's clock for all its writes, and writes them; anything that
// fails on the way rolls it all back. Versions come from a sequence, so a name never gets a
// version again, also after a delete.
//
// Failures are DocumentDatabaseError: a lost connection is Unavailable. Not thread-safe:
// one store per connection.
class PostgresDocumentStore final : public docdb::IDocumentStore {
public:
    explicit PostgresDocumentStore(PostgresConnection& connection) : _connection(connection) {}

    docdb::ReadResult Read(const docdb::DocumentReference& document,
                           docdb::Source source) override;
    docdb::QueryResult Run(const docdb::Query& query, docdb::Source source) override;
    docdb::CommitOutcome Commit(std::span<const docdb::ReadVersion> reads,
                                std::span<const docdb::Write> writes) override;
    docdb::CommitOutcome Commit(std::span<const docdb::ReadVersion> reads,
                                std::span<const docdb::Write> writes, const WriteGuard& guard);

private:
    PostgresConnection& _connection;
};

// A database time in microseconds since 1970 as the documents keep it.
docdb::Time TimeOfMicroseconds(std::int64_t microseconds);

}  // namespace server
