#pragma once

#include <atomic>
#include <memory>

#include "platform/services/docdb/DocumentDatabaseError.h"
#include "platform/services/docdb/DocumentStore.h"

namespace docdb::testing {

// A server stand-in that can be switched off: while off, every call fails as an unreachable
// server does (ErrorCode::Unavailable) and reaches nothing.
class SwitchableDocumentStore final : public IDocumentStore {
public:
    explicit SwitchableDocumentStore(std::shared_ptr<IDocumentStore> server)
        : _server(std::move(server)) {}

    // May be called from any thread.
    void SetReachable(bool reachable) { _reachable = reachable; }

    ReadResult Read(const DocumentReference& document, Source source) override {
        CheckReachable();
        return _server->Read(document, source);
    }
    QueryResult Run(const Query& query, Source source) override {
        CheckReachable();
        return _server->Run(query, source);
    }
    CommitOutcome Commit(std::span<const ReadVersion> reads,
                         std::span<const Write> writes) override {
        CheckReachable();
        return _server->Commit(reads, writes);
    }

private:
    void CheckReachable() const {
        if (!_reachable)
            throw DocumentDatabaseError(ErrorCode::Unavailable, "The server cannot be reached");
    }

    std::shared_ptr<IDocumentStore> _server;
    std::atomic<bool> _reachable{true};
};

}  // namespace docdb::testing
