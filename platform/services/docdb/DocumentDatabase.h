#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/async/Task.h"
#include "platform/async/ThreadPool.h"
#include "platform/services/docdb/Document.h"
#include "platform/services/docdb/DocumentDatabaseError.h"
#include "platform/services/docdb/DocumentStore.h"

namespace docdb {

class DocumentDatabase;

// The reads and writes of one attempt of a transaction body. Every read comes from the
// server and is remembered with the version it saw; a second read of a document answers
// what the first saw. Writes are only collected, and land together when the body's task
// ends, if no document read has been written by anyone meanwhile. All reads come before
// the first write. Set and Delete may be called from any thread; GetAsync on the main
// thread only.
class Transaction {
public:
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    async::Task<DocumentSnapshot> GetAsync(DocumentReference document);
    // Replaces the whole document (checked as DocumentDatabase::SetAsync checks).
    void Set(const DocumentReference& document, const nlohmann::json& fields);
    void Delete(const DocumentReference& document);

private:
    friend class DocumentDatabase;
    explicit Transaction(DocumentDatabase& database) : _database(database) {}

    DocumentDatabase& _database;
    std::mutex _mutex;
    std::vector<std::pair<ReadVersion, DocumentSnapshot>> _reads;
    std::vector<Write> _writes;
};

// The cloud document database as the game sees it: documents read with a source, whole
// documents set, added under generated identifiers and deleted, ordered and limited
// queries, and optimistic transactions.
//
//     DocumentDatabase database(std::make_unique<SqliteDocumentStore>(file, options));
//     co_await database.RunTransactionAsync<void>([&](Transaction& t) -> async::Task<void> {
//         auto progress = co_await t.GetAsync(DocumentReference("progress", id));
//         t.Set(DocumentReference("leaderboard", id), entry);
//     });
//
// Every call is made on the main thread with a dispatcher in place; the store's blocking
// work runs on the database's own worker thread, one call at a time, and the tasks resume
// on the main thread. Failures fault the tasks with DocumentDatabaseError; nothing is
// retried except a conflicting transaction body. The database outlives the tasks it
// handed out; its end gives up the store's call under way (IDocumentStore::Abandon) rather
// than wait for a slow server.
class DocumentDatabase {
public:
    // A body runs at most this many times; when its reads still conflict, the transaction
    // fails with ErrorCode::Aborted.
    static constexpr int MaxTransactionAttempts = 5;

    explicit DocumentDatabase(std::unique_ptr<IDocumentStore> store);
    ~DocumentDatabase();
    DocumentDatabase(const DocumentDatabase&) = delete;
    DocumentDatabase& operator=(const DocumentDatabase&) = delete;

    // Blocks until the store has answered every call made so far; their tasks resume at the
    // main thread's next pump. For a run that steps its frames faster than the store answers.
    void WaitForCalls() { _worker.Drain(); }

    async::Task<DocumentSnapshot> GetAsync(DocumentReference document,
                                           Source source = Source::Default);
    async::Task<QuerySnapshot> GetAsync(Query query, Source source = Source::Default);
    // Replaces the whole document. `fields` must be a JSON object of at most
    // MaxDocumentBytes as compact text (ErrorCode::InvalidArgument otherwise).
    async::Task<void> SetAsync(DocumentReference document, nlohmann::json fields);
    // Sets a new document under a generated identifier, and answers its reference.
    async::Task<DocumentReference> AddAsync(CollectionReference collection, nlohmann::json fields);
    async::Task<void> DeleteAsync(DocumentReference document);

    // Runs `body` and commits its writes; on a conflict runs it again with a new
    // transaction, up to MaxTransactionAttempts times. A body that fails fails the
    // transaction, and nothing of that attempt is written. The body may run more than once,
    // so it only reads and writes through the transaction and keeps no other effect.
    template <class T>
    async::Task<T> RunTransactionAsync(std::function<async::Task<T>(Transaction&)> body);

private:
    friend class Transaction;

    async::Task<void> RunAttemptsAsync(std::function<async::Task<void>(Transaction&)> body);
    async::Task<ReadResult> ReadAsync(const DocumentReference& document, Source source);
    // The store's calls, on the worker.
    async::Task<QueryResult> RunAsync(const Query& query, Source source);
    async::Task<CommitOutcome> CommitAsync(std::vector<ReadVersion> reads,
                                           std::vector<Write> writes);
    // A commit without reads.
    async::Task<void> WriteAsync(std::vector<Write> writes);

    std::shared_ptr<IDocumentStore> _store;
    async::ThreadPool _worker{1};  // last: stopped before the store goes
};

// Checks a document's fields and gives the write that sets it.
Write SetWrite(const DocumentReference& document, const nlohmann::json& fields);

template <class T>
async::Task<T> DocumentDatabase::RunTransactionAsync(
    std::function<async::Task<T>(Transaction&)> body) {
    if constexpr (std::is_void_v<T>) {
        co_await RunAttemptsAsync(std::move(body));
    } else {
        std::optional<T> result;
        co_await RunAttemptsAsync([&result, &body](Transaction& transaction) -> async::Task<void> {
            result = co_await body(transaction);
        });
        co_return std::move(*result);
    }
}

}  // namespace docdb
