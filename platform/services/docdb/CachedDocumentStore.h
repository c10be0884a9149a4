#pragma once

#include <filesystem>
#include <memory>

#include "platform/services/docdb/SqliteDocumentStore.h"

namespace docdb {

// A remote store with a cache on the device: the documents last read from the server or
// written to it, kept in a second SQLite file. A read with the default source goes to the
// server and refreshes the cache; when the server cannot be reached (ErrorCode
// Unavailable), the cache answers, flagged "from cache". A document the cache does not hold
// is then Unavailable too. Queries work the same way over the cached documents. Commits
// always go to the server: with the server away they fail, and nothing is kept. A write the
// server committed is kept as it was sent, so a server time it asked for reads as absent
// until the document is read from the server again.
//
// Failures of the cache file itself are logged and never fail a call the server answered.
class CachedDocumentStore final : public IDocumentStore {
public:
    CachedDocumentStore(std::unique_ptr<IDocumentStore> server, std::filesystem::path cacheFile,
                        SqliteStoreOptions cacheOptions = {});

    ReadResult Read(const DocumentReference& document, Source source) override;
    QueryResult Run(const Query& query, Source source) override;
    CommitOutcome Commit(std::span<const ReadVersion> reads,
                         std::span<const Write> writes) override;
    void Abandon() override { _server->Abandon(); }

private:
    template <class Work>
    void UpdateCache(Work work);
    ReadResult ReadCache(const DocumentReference& document);

    std::unique_ptr<IDocumentStore> _server;
    SqliteDocumentStore _cache;
};

}  // namespace docdb
