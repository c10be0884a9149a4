/*
 * Joins a remote store and a local one behind a single interface. Reads and queries ask the server
 * first and copy its answer into the cache before returning it; the cache itself answers when
 * asked for by source, or under the default source when the server is away. Commits go the same
 * way round, server first, so the cache never takes a write the server turned down.
 */
#include "platform/services/docdb/CachedDocumentStore.h"

#include "platform/engine/Debug.h"
#include "platform/services/docdb/DocumentDatabaseError.h"

namespace docdb {

namespace {

bool ServerAway(const DocumentDatabaseError& error) {
    return error.Code() == ErrorCode::Unavailable;
}

}  // namespace

CachedDocumentStore::CachedDocumentStore(std::unique_ptr<IDocumentStore> server,
                                         std::filesystem::path cacheFile,
                                         SqliteStoreOptions cacheOptions)
    : _server(std::move(server)), _cache(std::move(cacheFile), std::move(cacheOptions)) {}

template <class Work>
void CachedDocumentStore::UpdateCache(Work work) {
    // Read and Run call this inside their own try blocks, so a cache error let through here would
    // be handled there as if the server had failed.
    try {
        work();
    } catch (const DocumentDatabaseError& error) {
        engine::Debug::LogWarning(std::string("The document cache was not updated: ") +
                                  error.what());
    }
}

ReadResult CachedDocumentStore::ReadCache(const DocumentReference& document) {
    ReadResult cached = _cache.Read(document, Source::Server);
    // The cache cannot tell a deleted document from one it never saw, so a miss is an error and
    // not an answer of "absent".
    if (!cached.document)
        throw DocumentDatabaseError(
            ErrorCode::Unavailable,
            "The server cannot be reached and the cache does not hold " + document.Path());
    cached.fromCache = true;
    return cached;
}

ReadResult CachedDocumentStore::Read(const DocumentReference& document, Source source) {
    if (source == Source::Cache)
        return ReadCache(document);
    try {
        ReadResult read = _server->Read(document, Source::Server);
        // An absent document is news too: without Forget, one deleted on the server would reappear
        // from the cache at the next outage.
        UpdateCache([&] {
            if (read.document)
                _cache.Keep(document.CollectionId(), std::span(&*read.document, 1));
            else
                _cache.Forget(document);
        });
        return read;
    } catch (const DocumentDatabaseError& error) {
        // Errors other than Unavailable are the server's own verdict and must not be hidden behind
        // an older copy.
        if (source == Source::Server || !ServerAway(error))
            throw;
        return ReadCache(document);
    }
}

QueryResult CachedDocumentStore::Run(const Query& query, Source source) {
    auto fromCache = [&] {
        QueryResult cached = _cache.Run(query, Source::Server);
        cached.fromCache = true;
        return cached;
    };
    if (source == Source::Cache)
        return fromCache();
    try {
        QueryResult result = _server->Run(query, Source::Server);
        UpdateCache([&] { _cache.Keep(query.CollectionId(), result.documents); });
        return result;
    } catch (const DocumentDatabaseError& error) {
        if (source == Source::Server || !ServerAway(error))
            throw;
        return fromCache();
    }
}

CommitOutcome CachedDocumentStore::Commit(std::span<const ReadVersion> reads,
                                          std::span<const Write> writes) {
    const CommitOutcome outcome = _server->Commit(reads, writes);
    if (outcome == CommitOutcome::Committed)
        UpdateCache([&] { _cache.KeepWrites(writes); });
    return outcome;
}

}  // namespace docdb
