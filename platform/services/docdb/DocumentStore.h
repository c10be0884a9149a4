#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/docdb/Document.h"

namespace docdb {

// A document as a store holds it.
struct StoredDocument {
    std::string id;
    nlohmann::json fields;
    // Changes with every write of the document and is never reused for its name, also after
    // a delete: a transaction that saw this version knows whether anyone wrote since.
    std::int64_t version = 0;
    Time updateTime;
};

struct ReadResult {
    std::optional<StoredDocument> document;
    bool fromCache = false;
};

struct QueryResult {
    std::vector<StoredDocument> documents;
    bool fromCache = false;
};

// One write of a commit: the document's compact JSON text, or no text to delete it.
struct Write {
    DocumentReference document;
    std::optional<std::string> body;
};

// A read a transaction made: the version it saw, 0 when the document was absent.
struct ReadVersion {
    DocumentReference document;
    std::int64_t version = 0;
};

enum class CommitOutcome { Committed, Conflict };

// What the document database runs on: the embedded file, a remote server, or a cache in
// front of one. Calls block; DocumentDatabase makes them one at a time from its own worker
// thread, so a store needs no locking of its own. Failures are DocumentDatabaseError
// (Unavailable when the server cannot be reached).
class IDocumentStore {
public:
    virtual ~IDocumentStore() = default;

    virtual ReadResult Read(const DocumentReference& document, Source source) = 0;
    virtual QueryResult Run(const Query& query, Source source) = 0;
    // All or nothing: when every document of `reads` still has the version it had, applies
    // `writes` in order, each server-time placeholder replaced by the commit's time, and
    // answers Committed; otherwise changes nothing and answers Conflict.
    virtual CommitOutcome Commit(std::span<const ReadVersion> reads,
                                 std::span<const Write> writes) = 0;
    // Gives up the call under way as soon as it can, and every call after it: the database is
    // ending and nobody waits for the answers. Called from the ending database's thread while
    // its worker may be inside a call. A store whose calls end soon on their own needs nothing
    // here.
    virtual void Abandon() {}
};

}  // namespace docdb
