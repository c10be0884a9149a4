#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/docdb/DocumentStore.h"

namespace docdb {

struct SqliteStoreOptions {
    // Fields that queries order by; each gets an index, so an ordered and limited query
    // reads only the documents it answers.
    std::vector<std::string> orderedFields;
    // Written once, in the transaction that creates the file.
    std::vector<std::pair<DocumentReference, nlohmann::json>> initialDocuments;
    // The store's own time: update times and server times.
    std::function<Time()> clock = &Time::Now;
    // Past this size of the file, writes fail as on a full disk; 0 for no cap.
    std::int64_t maxFileBytes = 0;
};

// The embedded document store: one SQLite file (WAL journal, synchronous=FULL, so a
// commit that answered has reached the disk and a crash loses nothing committed). A row per
// document holds its compact JSON text, its version and its update time. The file is the
// server: every read is answered from it, none is "from the cache", and a cache-only read
// fails with Unavailable.
//
// The file is opened at the first call and again after a failure to open, so a folder that
// becomes writable later is used then. A file that is not a database, is damaged, or holds a
// row that is not a JSON object is moved aside as "<name>.corrupt-<UTC time>" (with its
// journal files), the error is logged naming both files, and a new store is started: nothing
// is deleted. A full disk or a folder that cannot be written fails the call (ErrorCode
// ResourceExhausted, PermissionDenied or Unavailable) and leaves the file as it was: every
// commit is one SQLite transaction.
//
// Not thread-safe: calls come one at a time (DocumentDatabase's worker does that). Several
// processes may share a file; a commit waits up to 5 s for another one's lock.
class SqliteDocumentStore final : public IDocumentStore {
public:
    explicit SqliteDocumentStore(std::filesystem::path file, SqliteStoreOptions options = {});
    ~SqliteDocumentStore() override;
    SqliteDocumentStore(const SqliteDocumentStore&) = delete;
    SqliteDocumentStore& operator=(const SqliteDocumentStore&) = delete;

    const std::filesystem::path& File() const noexcept { return _file; }

    ReadResult Read(const DocumentReference& document, Source source) override;
    QueryResult Run(const Query& query, Source source) override;
    CommitOutcome Commit(std::span<const ReadVersion> reads,
                         std::span<const Write> writes) override;

    // For a cache of another store: keeps what that store answered as it answered it.
    void Keep(const std::string& collectionId, std::span<const StoredDocument> documents);
    void Forget(const DocumentReference& document);
    // Keeps writes that another store committed, as they were sent (server-time placeholders
    // stay pending), with the local time as their update time.
    void KeepWrites(std::span<const Write> writes);

private:
    class Connection;
    Connection& Open();

    std::filesystem::path _file;
    SqliteStoreOptions _options;
    std::unique_ptr<Connection> _connection;
};

}  // namespace docdb
