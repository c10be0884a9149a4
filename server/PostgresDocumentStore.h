#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/services/docdb/DocumentStore.h"
#include "server/Postgres.h"

namespace server {

// A document as stored, its body still the database's JSON text: what the server hands on
// without parsing it again.
struct StoredText {
    std::string id;
    std::string body;
    std::int64_t version = 0;
    std::int64_t updateMicroseconds = 0;  // since 1970
};

// What a commit asks beyond the versions its reads saw, one entry per read or write.
struct CommitConditions {
    // A read document whose field `ownerField` is not `owner` is compared as if absent:
    // the commit learns nothing of a document it may not see.
    struct Owner {
        std::string ownerField;
        std::string owner;
    };
    std::vector<std::optional<Owner>> readOwners;  // empty: none
    std::vector<bool> createOnly;  // per write, empty: none; a write refused when its document exists
};

struct CommitResult {
    docdb::CommitOutcome outcome = docdb::CommitOutcome::Committed;
    // Set when a create-only write met an existing document: that write, and nothing written.
    std::optional<std::size_t> refusedWrite;
    std::int64_t version = 0;  // of the written documents; 0 when nothing was written
};

// The documents in PostgreSQL: one row per document (collection, id, JSONB body, version,
// update time). A commit is one transaction in one round trip: a first statement locks
// every document it read or writes (in one order, so commits never deadlock); a second,
// which sees every commit that held those locks before, compares the versions its reads saw,
// takes one new version and the database's clock for all its writes, and writes them.
// Anything that fails on the way rolls it all back. Versions come from a sequence, so a name
// never gets a version again, also after a delete. Statements are prepared once per
// connection.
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

    std::optional<StoredText> ReadText(const docdb::DocumentReference& document);
    std::vector<StoredText> RunText(const docdb::Query& query);
    // `bodies` are the writes' documents as CommitText makes them (one per write; unused for
    // a delete).
    CommitResult Commit(std::span<const docdb::ReadVersion> reads, std::span<const docdb::Write> writes,
                        std::span<const std::string> bodies, const CommitConditions& conditions);

private:
    PostgresConnection& _connection;
};

// A written document's text as the commit stores it: compact JSON in which every
// server-time placeholder stands as a mark that the database fills with its clock.
std::string CommitText(nlohmann::json fields);

// A database time in microseconds since 1970 as the documents keep it.
docdb::Time TimeOfMicroseconds(std::int64_t microseconds);

}  // namespace server
