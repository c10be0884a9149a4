#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/async/Cancellation.h"
#include "platform/services/HttpClient.h"
#include "platform/services/docdb/DocumentStore.h"

namespace docdb {

struct RemoteStoreOptions {
    // The game's server, "https://host[:port]" (http only to this machine).
    std::string address;
    // The signed-in player's token; nullopt while nobody is signed in. Called on the
    // database's worker thread.
    std::function<std::optional<std::string>()> token;
    services::HttpClientOptions http{std::chrono::milliseconds(5'000),
                                     std::chrono::milliseconds(15'000),
                                     MaxDocumentBytes * 64};
};

// The document database on the game's server (the document API of DocumentWire.h). Every
// read comes from the server and none is from a cache: put a CachedDocumentStore in front
// of it for that. A server that cannot be reached, or answers too late or with a
// temporary failure, is ErrorCode::Unavailable; a refused token or access is
// PermissionDenied, with the server's reason; a refused request is InvalidArgument.
class RemoteDocumentStore final : public IDocumentStore {
public:
    explicit RemoteDocumentStore(RemoteStoreOptions options);

    ReadResult Read(const DocumentReference& document, Source source) override;
    QueryResult Run(const Query& query, Source source) override;
    CommitOutcome Commit(std::span<const ReadVersion> reads,
                         std::span<const Write> writes) override;
    // The request under way fails at once as an unreachable server does, and so does every
    // later one.
    void Abandon() override { _abandoned.Cancel(); }

private:
    // The answer's body to a POST of `body` to `path`; Conflict answers (409) come back as
    // nullopt, every other failure throws.
    std::optional<nlohmann::json> Post(const char* path, const nlohmann::json& body);

    RemoteStoreOptions _options;
    async::CancellationTokenSource _abandoned;
};

}  // namespace docdb
