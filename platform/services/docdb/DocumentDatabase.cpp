/*
 * Turns each asynchronous call into a store call run by the worker, and the stored results into
 * snapshots. Fields are checked and made into text before a write is handed over. A transaction
 * only gathers reads, with the versions seen, and writes; RunAttemptsAsync then commits them
 * together and starts afresh on a conflict.
 */
#include "platform/services/docdb/DocumentDatabase.h"

#include <string>

namespace docdb {

namespace {

DocumentSnapshot ToSnapshot(const DocumentReference& document, ReadResult read) {
    if (!read.document)
        return DocumentSnapshot(document, std::nullopt, std::nullopt, read.fromCache);
    return DocumentSnapshot(document, std::move(read.document->fields), read.document->updateTime,
                            read.fromCache);
}

}  // namespace

Write SetWrite(const DocumentReference& document, const nlohmann::json& fields) {
    if (!fields.is_object())
        throw DocumentDatabaseError(ErrorCode::InvalidArgument,
                                    "Document " + document.Path() + " is not a JSON object");
    std::string body;
    try {
        // By default dump() throws on text that is not UTF-8, so this line is the encoding check
        // as well. The size is measured afterwards, on the very text handed to the store.
        body = fields.dump();
    } catch (const nlohmann::json::exception&) {
        throw DocumentDatabaseError(
            ErrorCode::InvalidArgument,
            "Document " + document.Path() + " holds text that is not valid UTF-8");
    }
    if (body.size() > MaxDocumentBytes)
        throw DocumentDatabaseError(ErrorCode::InvalidArgument,
                                    "Document " + document.Path() + " is " +
                                        std::to_string(body.size()) +
                                        " bytes long; at most 1 MiB is stored");
    return Write{document, std::move(body)};
}

async::Task<DocumentSnapshot> Transaction::GetAsync(DocumentReference document) {
    {
        std::lock_guard lock(_mutex);
        if (!_writes.empty())
            throw DocumentDatabaseError(ErrorCode::InvalidArgument,
                                        "A transaction reads every document before it writes "
                                        "any; " +
                                            document.Path() + " was read after a write");
        // A repeated read gets the first snapshot again, so the body does not see a document
        // change halfway through. The block ends before the co_await below: a mutex must not stay
        // locked while the coroutine is suspended, as it may resume on another thread.
        for (const auto& [read, snapshot] : _reads)
            if (read.document == document)
                co_return snapshot;
    }
    // Source::Server rules out the cache, whose copy may be out of date and would be a poor base
    // for the version check at commit.
    ReadResult read = co_await _database.ReadAsync(document, Source::Server);
    // Taken before `read` is moved into the snapshot. Version 0 records that the document was
    // absent.
    const std::int64_t version = read.document ? read.document->version : 0;
    DocumentSnapshot snapshot = ToSnapshot(document, std::move(read));
    std::lock_guard lock(_mutex);
    _reads.emplace_back(ReadVersion{document, version}, snapshot);
    co_return snapshot;
}

void Transaction::Set(const DocumentReference& document, const nlohmann::json& fields) {
    Write write = SetWrite(document, fields);
    std::lock_guard lock(_mutex);
    _writes.push_back(std::move(write));
}

void Transaction::Delete(const DocumentReference& document) {
    std::lock_guard lock(_mutex);
    // A write without a body is a deletion.
    _writes.push_back(Write{document, std::nullopt});
}

DocumentDatabase::DocumentDatabase(std::unique_ptr<IDocumentStore> store)
    : _store(std::move(store)) {}

// A call still under way has nobody to answer: it is given up before the worker is waited for.
DocumentDatabase::~DocumentDatabase() {
    _store->Abandon();
    // What was asked of the store still lands (a level's play record written as the game
    // ends); an abandoned remote store fails its calls at once, so this stays short.
    _worker.Drain();
}

async::Task<ReadResult> DocumentDatabase::ReadAsync(const DocumentReference& document,
                                                    Source source) {
    // The lambda holds its own copies of the store pointer, the document and the source, because
    // it may run after the caller's references have ended. This function is no coroutine, so the
    // copies are made before it returns.
    return _worker.Run(
        [store = _store, document, source] { return store->Read(document, source); });
}

async::Task<QueryResult> DocumentDatabase::RunAsync(const Query& query, Source source) {
    return _worker.Run([store = _store, query, source] { return store->Run(query, source); });
}

async::Task<CommitOutcome> DocumentDatabase::CommitAsync(std::vector<ReadVersion> reads,
                                                         std::vector<Write> writes) {
    // The lambda owns both vectors, which keeps them alive for as long as the store looks at them.
    return _worker.Run([store = _store, reads = std::move(reads), writes = std::move(writes)] {
        return store->Commit(reads, writes);
    });
}

async::Task<void> DocumentDatabase::WriteAsync(std::vector<Write> writes) {
    const CommitOutcome outcome = co_await CommitAsync({}, std::move(writes));
    // With no reads there is no version that could have changed, so any outcome but Committed is
    // an internal error.
    if (outcome != CommitOutcome::Committed)
        throw DocumentDatabaseError(ErrorCode::Internal, "A write without reads conflicted");
}

// The coroutines here take their parameters by value: the copies live in the coroutine's frame,
// whereas a reference could dangle after the first suspension.
async::Task<DocumentSnapshot> DocumentDatabase::GetAsync(DocumentReference document,
                                                         Source source) {
    ReadResult read = co_await ReadAsync(document, source);
    co_return ToSnapshot(document, std::move(read));
}

async::Task<QuerySnapshot> DocumentDatabase::GetAsync(Query query, Source source) {
    QueryResult result = co_await RunAsync(query, source);
    QuerySnapshot snapshot;
    snapshot.fromCache = result.fromCache;
    snapshot.documents.reserve(result.documents.size());
    // Stored documents carry only their identifier, so the collection name comes from the query.
    // Identifiers and fields are moved out, which leaves `result` used up after the loop.
    for (StoredDocument& document : result.documents)
        snapshot.documents.emplace_back(
            DocumentReference(query.CollectionId(), std::move(document.id)),
            std::move(document.fields), document.updateTime, result.fromCache);
    co_return snapshot;
}

async::Task<void> DocumentDatabase::SetAsync(DocumentReference document, nlohmann::json fields) {
    std::vector<Write> writes;
    writes.push_back(SetWrite(document, fields));
    co_await WriteAsync(std::move(writes));
}

async::Task<DocumentReference> DocumentDatabase::AddAsync(CollectionReference collection,
                                                          nlohmann::json fields) {
    // The identifier is chosen here, before the write, so it can be returned without asking the
    // store. If the write fails, the caller gets the exception and no reference.
    DocumentReference document = collection.Document();
    co_await SetAsync(document, std::move(fields));
    co_return document;
}

async::Task<void> DocumentDatabase::DeleteAsync(DocumentReference document) {
    std::vector<Write> writes;
    writes.push_back(Write{std::move(document), std::nullopt});
    co_await WriteAsync(std::move(writes));
}

// The body may run several times, so whatever it does outside the transaction must bear repeating.
// Only a commit that reports a conflict leads to another attempt; an exception from the body or
// the commit ends the loop at once.
async::Task<void> DocumentDatabase::RunAttemptsAsync(
    std::function<async::Task<void>(Transaction&)> body) {
    for (int attempt = 1; attempt <= MaxTransactionAttempts; ++attempt) {
        // Each attempt gets a new transaction, so reads and writes of a failed attempt do not leak
        // into the next and the documents are fetched again with their current versions.
        Transaction transaction(*this);
        co_await body(transaction);
        std::vector<ReadVersion> reads;
        std::vector<Write> writes;
        {
            std::lock_guard lock(transaction._mutex);
            reads.reserve(transaction._reads.size());
            for (auto& [read, snapshot] : transaction._reads)
                reads.push_back(read);
            writes = std::move(transaction._writes);
        }
        // A body that only read is committed too, with no writes, so its reads are handed over for
        // checking as well.
        const CommitOutcome outcome = co_await CommitAsync(std::move(reads), std::move(writes));
        if (outcome == CommitOutcome::Committed)
            co_return;
    }
    throw DocumentDatabaseError(ErrorCode::Aborted,
                                "The transaction was given up after " +
                                    std::to_string(MaxTransactionAttempts) +
                                    " attempts: the documents it read kept changing");
}

}  // namespace docdb
